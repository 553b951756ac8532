#include "lib/target_dir.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "lib/ending.h"
#include "testing/error_testing.h"
#include "testing/scratch_dir_testing.h"
#include "testing/unprivileged_testing.h"

namespace kodra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fresh directory per test, removed with everything in it afterwards.
class TargetDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }

  std::string path(const std::string& relative) const { return scratch_.path(relative); }

  void file(const std::string& relative, const std::string& content = "x") const {
    fs::create_directories(fs::path(path(relative)).parent_path());
    std::ofstream(path(relative)) << content;
  }
  void dir(const std::string& relative) const { fs::create_directories(path(relative)); }

  // Every path below `relative`, links not followed, relative to it.
  std::set<std::string> tree(const std::string& relative) const {
    std::set<std::string> entries;
    const fs::path base = path(relative);
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
      entries.insert(fs::relative(entry.path(), base).string());
    }
    return entries;
  }

  testing::ScratchDir scratch_;
  const std::string root_ = scratch_.path();
};

TEST_F(TargetDirTest, ClearKeepsGitDirectoriesAtAnyDepth) {
  file("t/.git/HEAD", "ref");
  file("t/.git/objects/ab");
  file("t/src/main.rs");
  file("t/a/b/c/file");
  file("t/top");
  dir("t/empty");
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_EQ(tree("t"),
            (std::set<std::string>{".git", ".git/HEAD", ".git/objects", ".git/objects/ab"}));
  std::ifstream head(path("t/.git/HEAD"));
  std::string content;
  head >> content;
  EXPECT_EQ(content, "ref");
}

TEST_F(TargetDirTest, ClearRemovesFileNamedGitAndSpecialEntries) {
  file("t/.git");  // a work tree's pointer file, not a directory
  ASSERT_EQ(mkfifo(path("t/fifo").c_str(), 0600), 0);
  fs::create_symlink("does-not-exist", path("t/dangling"));
  fs::create_symlink(".", path("t/self"));
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_TRUE(tree("t").empty());
}

TEST_F(TargetDirTest, ClearRemovesLinksWithoutTouchingWhatTheyPointTo) {
  file("outside/keep/me");
  file("outside/file");
  dir("t/sub");
  fs::create_symlink(path("outside"), path("t/link-to-dir"));
  fs::create_symlink(path("outside/file"), path("t/link-to-file"));
  fs::create_symlink(path("outside"), path("t/sub/.git"));  // a link named .git is no directory
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_TRUE(tree("t").empty());
  EXPECT_EQ(tree("outside"), (std::set<std::string>{"file", "keep", "keep/me"}));
}

TEST_F(TargetDirTest, ClearFollowsALinkGivenAsTheTargetItself) {
  file("real/a");
  file("real/.git/config");
  fs::create_directory_symlink(path("real"), path("t"));
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_EQ(tree("real"), (std::set<std::string>{".git", ".git/config"}));
  EXPECT_TRUE(fs::is_symlink(path("t")));
}

TEST_F(TargetDirTest, NestedGitDirectoryStopsTheWalkAfterEmptyingItsParent) {
  file("t/sub/.git/HEAD");
  file("t/sub/file");
  file("t/sub/deeper/file");
  ASSERT_TRUE(clear_directory(path("t/sub")));  // the same walk, one level down, succeeds
  file("t/sub/file");
  Status status = clear_directory(path("t"));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().to_string(), "Directory not empty (os error 39)");
  EXPECT_EQ(tree("t/sub"), (std::set<std::string>{".git", ".git/HEAD"}));
}

TEST_F(TargetDirTest, ClearReportsAMissingOrNonDirectoryTarget) {
  file("plain");
  Status missing = clear_directory(path("missing"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_string(), "No such file or directory (os error 2)");
  Status plain = clear_directory(path("plain"));
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().to_string(), "Not a directory (os error 20)");
}

TEST_F(TargetDirTest, EntryThatCannotBeRemovedIsAnError) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the tree to another user";
  file("t/locked/inner");
  ASSERT_EQ(chown(path("t").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(path("t/locked").c_str(), 0555), 0);  // owned by root: not writable to nobody
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  const std::string target = path("t");
  EXPECT_EQ(testing::error_of(testing::run_unprivileged([&] { return clear_directory(target); })),
            "Permission denied (os error 13)");
  EXPECT_TRUE(fs::exists(path("t/locked/inner")));
}

TEST_F(TargetDirTest, UnreadableSubdirectoryIsAnError) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the tree to another user";
  file("t/closed/inner");
  for (const char* p : {"t", "t/closed", "t/closed/inner"}) {
    ASSERT_EQ(chown(path(p).c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(path("t/closed").c_str(), 0), 0);
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  const std::string target = path("t");
  EXPECT_EQ(testing::error_of(testing::run_unprivileged([&] { return clear_directory(target); })),
            "Permission denied (os error 13)");
}

// What examine_target says about a path: the state, or the error's text.
std::string examined_state(const std::string& target) {
  Result<ExaminedTarget> examined = examine_target(target);
  if (!examined) return examined.error().to_string();
  EXPECT_EQ(examined->directory.has_value(), examined->state != TargetState::kAbsent) << target;
  switch (examined->state) {
    case TargetState::kAbsent:
      return "absent";
    case TargetState::kEmpty:
      return "empty";
    case TargetState::kNonEmpty:
      return "non-empty";
  }
  return "?";
}

TEST_F(TargetDirTest, ExamineTarget) {
  dir("empty");
  file("full/.hidden");
  file("plain");
  fs::create_directory_symlink(path("full"), path("link-to-full"));
  fs::create_symlink(path("nowhere"), path("dangling"));
  struct Case {
    std::string target;
    std::string expected;
  } cases[] = {
      {"missing", "absent"},
      {"missing/below", "absent"},
      {"dangling", "absent"},
      {"empty", "empty"},
      {"full", "non-empty"},
      {"link-to-full", "non-empty"},  // the name given is the link: it is followed
      // A directory that does not exist yet and is left again at once: what is examined is
      // where the files would really be written.
      {"missing/..", "non-empty"},
      {"missing/../empty", "empty"},
      {"missing/../full/x/..", "non-empty"},
      {"missing/../new", "absent"},
      {"plain", "Not a directory (os error 20)"},
      // Below a file nothing can exist, and nothing can be made either.
      {"plain/below", "Not a directory (os error 20)"},
  };
  for (const Case& c : cases) EXPECT_EQ(examined_state(path(c.target)), c.expected) << c.target;
}

TEST_F(TargetDirTest, ExamineTargetFailsWhereItCannotDecide) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the tree to another user";
  file("closed/t/old");
  dir("unlistable");
  ASSERT_EQ(chmod(path("closed").c_str(), 0), 0);
  ASSERT_EQ(chmod(path("unlistable").c_str(), 0300), 0);
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  const std::string closed = path("closed/t");
  const std::string unlistable = path("unlistable");
  // A directory that cannot be searched hides whether its entry exists: not "absent".
  const Status examined = testing::run_unprivileged([&]() -> Status {
    for (const std::string& target : {closed, unlistable}) {
      const std::string state = examined_state(target);
      if (state != "Permission denied (os error 13)") return fail(target + ": " + state);
    }
    return {};
  });
  EXPECT_TRUE(examined) << examined.error().to_string();
}

// prepare_target on a fresh examination of `relative`, with `may_empty` as given; the text
// "refused" when it declines, the error's text, or "ready" with the directory kept.
std::string prepared(const std::string& target, bool may_empty,
                     std::optional<Directory>* ready = nullptr) {
  Result<ExaminedTarget> examined = examine_target(target);
  if (!examined) return "examine: " + examined.error().to_string();
  examined->may_empty = may_empty;
  Result<Directory> result = prepare_target(*examined);
  if (!result && result.error().kind() == ErrorKind::kRefused) return "refused";
  if (!result) return result.error().to_string();
  if (ready != nullptr) *ready = std::move(*result);
  return "ready";
}

TEST_F(TargetDirTest, PrepareCreatesMissingDirectoriesWithTheirParents) {
  const mode_t old_mask = umask(022);
  std::optional<Directory> ready;
  EXPECT_EQ(prepared(path("a/b/c"), false, &ready), "ready");
  umask(old_mask);
  EXPECT_TRUE(fs::is_directory(path("a/b/c")));
  struct stat info;
  ASSERT_EQ(stat(path("a/b/c").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // What comes back is that directory, open.
  ASSERT_TRUE(ready);
  ASSERT_TRUE(ready->write_file("made", WriteMode::kTruncate, ""));
  EXPECT_TRUE(fs::exists(path("a/b/c/made")));
}

TEST_F(TargetDirTest, PrepareReportsACreationFailure) {
  fs::create_symlink(path("nowhere"), path("dangling"));
  EXPECT_EQ(prepared(path("dangling"), false), "File exists (os error 17)");
  EXPECT_FALSE(fs::exists(path("nowhere")));
}

TEST_F(TargetDirTest, PrepareEmptiesAnExistingDirectoryAndKeepsIt) {
  file("t/.git/HEAD");
  file("t/old");
  dir("empty");
  EXPECT_EQ(prepared(path("t"), true), "ready");
  EXPECT_EQ(tree("t"), (std::set<std::string>{".git", ".git/HEAD"}));
  EXPECT_EQ(prepared(path("empty"), false), "ready");
  EXPECT_TRUE(fs::is_directory(path("empty")));
}

// Consent covers what was examined: a directory found empty or absent that holds entries
// when the project is about to be written is left as it is, even with a ".git" only.
TEST_F(TargetDirTest, PrepareRefusesEntriesThatAppearedAfterTheCheck) {
  dir("empty");
  for (const char* appeared : {"empty/precious.txt", "empty/.git/HEAD", "absent/precious.txt"}) {
    SCOPED_TRACE(appeared);
    const std::string target = path(fs::path(appeared).begin()->string());
    Result<ExaminedTarget> examined = examine_target(target);
    ASSERT_TRUE(examined);
    file(appeared, "mine");
    Result<Directory> result = prepare_target(*examined);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), directory_not_empty());
    std::ifstream kept(path(appeared));
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "mine");
    fs::remove_all(target);
    dir("empty");
  }
}

// Another run holding the directory: the waiting is said once, and nothing is emptied
// until that run lets go. Without a holder nothing is said.
TEST_F(TargetDirTest, PrepareSaysItWaitsWhileAnotherRunHoldsTheDirectory) {
  file("t/old");
  std::atomic<int> said = 0;
  const auto waiting = [&said] { ++said; };
  {
    Result<ExaminedTarget> examined = examine_target(path("t"));
    ASSERT_TRUE(examined);
    examined->may_empty = true;
    Result<Directory> held = prepare_target(*examined, waiting);
    ASSERT_TRUE(held);
    std::optional<Directory> holder = std::move(*held);
    EXPECT_EQ(said, 0);
    file("t/written by the holder");

    Result<ExaminedTarget> second = examine_target(path("t"));
    ASSERT_TRUE(second);
    second->may_empty = true;
    std::atomic<bool> prepared = false;
    std::thread waiter([&] {
      Result<Directory> result = prepare_target(*second, waiting);
      EXPECT_TRUE(result);
      prepared = true;
    });
    for (int i = 0; i < 500 && said == 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(said, 1);
    EXPECT_FALSE(prepared);
    EXPECT_EQ(tree("t"), std::set<std::string>{"written by the holder"});
    holder.reset();
    waiter.join();
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(tree("t").empty());
  }
  EXPECT_EQ(said, 1);
}

// The directory examined is the one emptied, even when its name points elsewhere by then.
TEST_F(TargetDirTest, PrepareEmptiesTheDirectoryThatWasExamined) {
  file("t/old");
  file("other/keep");
  Result<ExaminedTarget> examined = examine_target(path("t"));
  ASSERT_TRUE(examined);
  examined->may_empty = true;
  fs::rename(path("t"), path("moved"));
  fs::create_directory_symlink(path("other"), path("t"));
  Result<Directory> result = prepare_target(*examined);
  ASSERT_TRUE(result);
  EXPECT_TRUE(tree("moved").empty());
  EXPECT_EQ(tree("other"), std::set<std::string>{"keep"});
}

TEST_F(TargetDirTest, OverwriteLabel) {
  dir("work/parent/cwd");
  const std::string cwd = path("work/parent/cwd");
  struct Case {
    std::string target;
    std::string expected;
  };
  const Case cases[] = {
      {cwd + "/.", "Current"},
      {cwd + "/", "Current"},
      {cwd, "Current"},
      {cwd + "/my-app", "my-app"},
      {cwd + "/apps/my-app", "my-app"},
      {cwd + "/apps/my-app/", "my-app"},
      {cwd + "/my-app/.", "my-app"},
      {cwd + "/..", "parent"},  // resolved: the directory it names
      {cwd + "/../..", "work"},
      // "a" does not exist: made for the project, it is left again by the "..".
      {cwd + "/a/..", "Current"},
      {cwd + "/a/../../x/..", "parent"},
      {"/..", "Parent"},  // the root has no name
  };
  for (const Case& c : cases) EXPECT_EQ(overwrite_label(c.target, cwd), c.expected) << c.target;
}

TEST(TargetDirTextTest, CancellationLine) {
  EXPECT_EQ(Ending::from(directory_not_empty()).err,
            "\x1b[1m\x1b[31m\xE2\x9C\x98\x1b[0m Directory is not empty, Operation Cancelled\n");
}

}  // namespace
}  // namespace kodra
