/*
 * Checks directory operations against a real file system. Each test starts from an empty scratch
 * directory, fills it through std::filesystem, acts on it through Directory or the path functions,
 * and checks the outcome. Failures are matched by their full message, errno number included, so
 * the expected strings are those of Linux, where ENOTEMPTY is 39.
 */
#include "lib/dir_ops.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace kodra {
namespace {

namespace fs = std::filesystem;

class DirOpsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dir_ops_test.XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and root_ is taken
    // from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_F(DirOpsTest, ListingLeavesOutDotEntriesAndReportsKinds) {
  fs::create_directory(path("d"));
  std::ofstream(path("f")) << "x";
  // The target is relative to the link's own directory, so "l" leads to "d"; a check that followed
  // links would call it a directory.
  fs::create_symlink("d", path("l"));
  Result<Directory> dir = Directory::open(root_.string());
  ASSERT_TRUE(dir);
  std::set<std::string> names;
  while (true) {
    Result<std::optional<DirEntry>> entry = dir->next();
    ASSERT_TRUE(entry);
    if (!*entry) break;
    names.insert((*entry)->name);
    Result<bool> is_dir = dir->is_directory((*entry)->name);
    ASSERT_TRUE(is_dir);
    EXPECT_EQ(*is_dir, (*entry)->name == "d") << (*entry)->name;
    // Some file systems give no type in a listing, so the kind is compared only where there is
    // one.
    if ((*entry)->kind != EntryKind::kUnknown) {
      EXPECT_EQ((*entry)->kind == EntryKind::kDirectory, *is_dir) << (*entry)->name;
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{"d", "f", "l"}));
  // Past the end it stays at the end.
  Result<std::optional<DirEntry>> again = dir->next();
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
}

// A directory that was listed and then replaced by a link or a file must not be entered.
TEST_F(DirOpsTest, OpenChildNeverFollowsALink) {
  fs::create_directory(path("elsewhere"));
  fs::create_directory_symlink(path("elsewhere"), path("was-dir"));
  std::ofstream(path("file")) << "x";
  Result<Directory> dir = Directory::open(root_.string());
  ASSERT_TRUE(dir);
  // Both names give a success that holds nothing, while the missing name further down gives an
  // error, so the two outcomes stay distinguishable.
  for (const char* name : {"was-dir", "file"}) {
    Result<std::optional<Directory>> child = dir->open_child(name);
    ASSERT_TRUE(child) << name;
    EXPECT_FALSE(*child) << name;
  }
  Result<std::optional<Directory>> real = dir->open_child("elsewhere");
  ASSERT_TRUE(real);
  EXPECT_TRUE(*real);
  Result<std::optional<Directory>> missing = dir->open_child("missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_string(), "No such file or directory (os error 2)");
}

TEST_F(DirOpsTest, RemoveByName) {
  fs::create_directories(path("full/x"));
  fs::create_directory(path("empty"));
  Result<Directory> dir = Directory::open(root_.string());
  ASSERT_TRUE(dir);
  Status not_empty = dir->remove_directory("full");
  ASSERT_FALSE(not_empty);
  EXPECT_EQ(not_empty.error().to_string(), "Directory not empty (os error 39)");
  // Linux answers EISDIR for unlinking a directory, where POSIX names EPERM; "empty" must survive
  // this for the removal below.
  Status is_dir = dir->remove_file("empty");
  ASSERT_FALSE(is_dir);
  EXPECT_EQ(is_dir.error().to_string(), "Is a directory (os error 21)");
  EXPECT_TRUE(dir->remove_directory("empty"));
  EXPECT_FALSE(fs::exists(path("empty")));
}

TEST_F(DirOpsTest, CreateDirectories) {
  EXPECT_TRUE(create_directories(path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(path("a/b/c")));
  EXPECT_TRUE(create_directories(path("a/b/c")));    // already there
  EXPECT_TRUE(create_directories(path("a//b/d/")));  // doubled and trailing separators
  EXPECT_TRUE(fs::is_directory(path("a/b/d")));
  std::ofstream(path("file")) << "x";
  // A file in the middle of the path gives ENOTDIR; a file as the last component, tried next,
  // gives EEXIST.
  Status below_file = create_directories(path("file/sub"));
  ASSERT_FALSE(below_file);
  EXPECT_EQ(below_file.error().to_string(), "Not a directory (os error 20)");
  Status over_file = create_directories(path("file"));
  ASSERT_FALSE(over_file);
  EXPECT_EQ(over_file.error().to_string(), "File exists (os error 17)");
}

TEST_F(DirOpsTest, OpeningFollowsALinkAsTheLastComponentOnlyWhenAllowed) {
  fs::create_directory(path("real"));
  fs::create_directory_symlink(path("real"), path("link"));
  std::ofstream(path("file")) << "x";
  EXPECT_TRUE(Directory::open(path("link")));
  Result<Directory> refused = Directory::open(path("link"), FinalLink::kRefuse);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().to_string(), "Not a directory (os error 20)");
  // With "/." appended the last component is ".", so the link is an inner component and is
  // followed even under kRefuse.
  EXPECT_TRUE(Directory::open(path("link/."), FinalLink::kRefuse));

  Result<std::optional<Directory>> missing = Directory::open_existing(path("missing"));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
  Result<std::optional<Directory>> file = Directory::open_existing(path("file"));
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().to_string(), "Not a directory (os error 20)");
}

TEST_F(DirOpsTest, RewindListsFromTheStartAgain) {
  std::ofstream(path("only")) << "x";
  Result<Directory> dir = Directory::open(root_.string());
  ASSERT_TRUE(dir);
  // The first pass runs into the end of the listing; the second finds "only" again just because
  // rewind clears that state.
  for (int pass = 0; pass < 2; ++pass) {
    Result<std::optional<DirEntry>> first = dir->next();
    ASSERT_TRUE(first && *first) << pass;
    EXPECT_EQ((*first)->name, "only");
    Result<std::optional<DirEntry>> end = dir->next();
    ASSERT_TRUE(end);
    EXPECT_FALSE(*end);
    dir->rewind();
  }
}

TEST_F(DirOpsTest, TheLockWaitsUntilTheHolderClosesTheDirectory) {
  std::optional<Directory> holder(*Directory::open(root_.string()));
  ASSERT_TRUE(holder->lock_exclusive());
  std::atomic<bool> released{false};
  std::atomic<bool> entered_while_held{false};
  std::thread second([&] {
    Result<Directory> other = Directory::open(root_.string());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->lock_exclusive());
    // Read once the lock is granted: if released is still false, the thread got in while the
    // holder had it.
    entered_while_held = !released.load();
  });
  // Gives the thread time to reach the lock. A thread that starts later finds released already
  // true, so slowness causes no false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Set before reset(): in the other order the thread could take the freed lock and still read
  // false.
  released = true;
  holder.reset();
  second.join();
  EXPECT_FALSE(entered_while_held.load());
}

TEST_F(DirOpsTest, ResolvePath) {
  fs::create_directories(path("a/b"));
  Result<std::string> resolved = resolve_path(path("a/b/../b/."));
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, fs::canonical(path("a/b")).string());
  // The ".." does not cancel the name before it as mere text: "missing" must exist, so this fails.
  EXPECT_FALSE(resolve_path(path("missing/..")));
}

}  // namespace
}  // namespace kodra
