#include "base/directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/error_testing.h"
#include "testing/scratch_dir_testing.h"
#include "base/unique_fd.h"

namespace kodra {
namespace {

namespace fs = std::filesystem;

using testing::error_of;
using testing::list_files;
using testing::read_file;
using testing::ScratchDir;

class DirOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
  std::string path(const std::string& relative) const { return scratch_.path(relative); }

  ScratchDir scratch_;
  const std::string root_ = scratch_.path();
};

TEST_F(DirOpsTest, ListingLeavesOutDotEntriesAndReportsKinds) {
  fs::create_directory(path("d"));
  std::ofstream(path("f")) << "x";
  fs::create_symlink("d", path("l"));
  Result<Directory> dir = Directory::open(root_);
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
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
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
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  Status not_empty = dir->remove_directory("full");
  ASSERT_FALSE(not_empty);
  EXPECT_EQ(not_empty.error().to_string(), "Directory not empty (os error 39)");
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
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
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
  std::optional<Directory> holder(*Directory::open(root_));
  ASSERT_TRUE(holder->lock_exclusive());
  std::atomic<bool> released{false};
  std::atomic<bool> entered_while_held{false};
  std::thread second([&] {
    Result<Directory> other = Directory::open(root_);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->lock_exclusive());
    entered_while_held = !released.load();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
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
  EXPECT_FALSE(resolve_path(path("missing/..")));
}

Directory open_dir(const std::string& path) {
  Result<Directory> dir = Directory::open(path);
  EXPECT_TRUE(dir) << path;
  return std::move(*dir);
}

TEST(DirectoryWriteTest, CreatesDirectoriesWithTheirAncestors) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(dir.make_directories("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch.path() + "/a/b/c"));
  for (const char* relative : {"a/b/c", "a/b/", "a//b/./c", "", "."}) {
    Result<Directory> made = dir.make_directories(relative);
    EXPECT_TRUE(made) << relative;
  }
  // What comes back is the last directory, open.
  Result<Directory> deepest = dir.make_directories("a/b/c");
  ASSERT_TRUE(deepest);
  ASSERT_TRUE(deepest->write_file("here", WriteMode::kTruncate, "x"));
  EXPECT_EQ(read_file(scratch.path() + "/a/b/c/here"), "x");
}

// Nothing is created or written through a link, neither one planted where a directory
// belongs nor one where a file is written: a link swapped in during a render cannot lead
// the writes outside the project.
TEST(DirectoryWriteTest, LinksAndFilesInTheWayFailWithTheSystemReason) {
  ScratchDir scratch;
  ScratchDir outside;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(dir.write_file("file", WriteMode::kTruncate, "x"));
  ASSERT_TRUE(open_dir(outside.path()).write_file("victim", WriteMode::kTruncate, "theirs"));
  std::filesystem::create_directory_symlink(outside.path(), scratch.path() + "/link");
  std::filesystem::create_symlink(outside.path() + "/victim", scratch.path() + "/file-link");
  const std::string not_a_directory = "Not a directory (os error 20)";
  const std::string a_link = "Too many levels of symbolic links (os error 40)";
  auto made = [&](std::string_view relative) { return error_of(dir.make_directories(relative)); };
  EXPECT_EQ(made("file"), not_a_directory);
  EXPECT_EQ(made("file/sub"), not_a_directory);
  EXPECT_EQ(made("link"), not_a_directory);
  EXPECT_EQ(made("link/sub"), not_a_directory);
  EXPECT_EQ(error_of(dir.write_file("file-link", WriteMode::kTruncate, "ours")), a_link);
  EXPECT_EQ(error_of(dir.write_file("file-link", WriteMode::kAppend, "ours")), a_link);
  EXPECT_EQ(error_of(dir.write_file("link/victim", WriteMode::kTruncate, "ours")), not_a_directory);
  EXPECT_EQ(error_of(dir.write_file("file/below", WriteMode::kTruncate, "ours")), not_a_directory);
  EXPECT_EQ(read_file(outside.path() + "/victim"), "theirs");
  EXPECT_EQ(list_files(outside.path()), std::set<std::string>{"victim"});
}

TEST(DirectoryWriteTest, WriteReplacesAndAppendKeeps) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  const std::string path = scratch.path() + "/f";
  ASSERT_TRUE(dir.write_file("f", WriteMode::kTruncate, "a longer first content"));
  ASSERT_TRUE(dir.write_file("f", WriteMode::kTruncate, "short"));
  EXPECT_EQ(read_file(path), "short");
  ASSERT_TRUE(dir.write_file("f", WriteMode::kAppend, "+more"));
  EXPECT_EQ(read_file(path), "short+more");

  ASSERT_TRUE(dir.write_file("appended", WriteMode::kAppend, "new"));
  EXPECT_EQ(read_file(scratch.path() + "/appended"), "new");
  ASSERT_TRUE(dir.write_file("empty", WriteMode::kTruncate, ""));
  EXPECT_TRUE(std::filesystem::exists(scratch.path() + "/empty"));
  // A "/" in the name leads into a directory that exists.
  ASSERT_TRUE(dir.make_directories("sub"));
  ASSERT_TRUE(dir.write_file("sub/inner", WriteMode::kTruncate, "in"));
  ASSERT_TRUE(dir.write_file("./sub//inner", WriteMode::kAppend, "+"));
  EXPECT_EQ(read_file(scratch.path() + "/sub/inner"), "in+");
}

TEST(DirectoryWriteTest, PermissionsFollowTheUmask) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  const mode_t old = umask(027);
  Result<Directory> made = dir.make_directories("d/e");
  Status written = dir.write_file("d/w", WriteMode::kTruncate, "x");
  Status appended = dir.write_file("d/a", WriteMode::kAppend, "x");
  umask(old);
  ASSERT_TRUE(made && written && appended);
  auto mode = [](const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(mode(scratch.path() + "/d"), 0750u);
  EXPECT_EQ(mode(scratch.path() + "/d/e"), 0750u);
  EXPECT_EQ(mode(scratch.path() + "/d/w"), 0640u);
  EXPECT_EQ(mode(scratch.path() + "/d/a"), 0640u);
}

TEST(DirectoryWriteTest, FileErrorsGiveTheSystemReasonWithoutThePath) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(dir.make_directories("sub"));
  EXPECT_EQ(error_of(dir.write_file("missing/f", WriteMode::kTruncate, "x")),
            "No such file or directory (os error 2)");
  EXPECT_EQ(error_of(dir.write_file("sub", WriteMode::kAppend, "x")),
            "Is a directory (os error 21)");
  const Directory dev = open_dir("/dev");
  EXPECT_EQ(error_of(dev.write_file("full", WriteMode::kAppend, "x")),
            "No space left on device (os error 28)");
  // Nothing to write never reaches the device.
  EXPECT_EQ(error_of(dev.write_file("full", WriteMode::kTruncate, "")), "success");
}

// A scripted write(2): each call takes the next step; a positive step writes at most that
// many bytes, a negative one fails with that errno, zero writes nothing.
std::vector<int> script;
std::string sink;
ssize_t scripted_write(int, const void* buffer, std::size_t count) {
  if (script.empty()) {
    sink.append(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
  }
  int step = script.front();
  script.erase(script.begin());
  if (step < 0) {
    errno = -step;
    return -1;
  }
  std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(step));
  sink.append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

TEST(DirectoryWriteTest, WriteAllRepeatsUntilEverythingIsWritten) {
  struct Case {
    const char* name;
    std::vector<int> steps;
    std::string result;
    std::string written;
  } cases[] = {
      {"one call", {}, "success", "abcdef"},
      {"partial writes", {1, 2, 1}, "success", "abcdef"},
      {"interrupted calls are repeated", {-EINTR, 2, -EINTR}, "success", "abcdef"},
      {"a call that writes nothing", {3, 0}, "failed to write whole buffer", "abc"},
      {"a failing call", {2, -EIO}, "Input/output error (os error 5)", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script = c.steps;
    sink.clear();
    EXPECT_EQ(error_of(write_all(-1, "abcdef", scripted_write)), c.result);
    EXPECT_EQ(sink, c.written);
  }
}

}  // namespace
}  // namespace kodra
