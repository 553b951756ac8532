#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "lib/target_dir.h"
#include "testing/error_testing.h"
#include "testing/scratch_dir_testing.h"
#include "testing/scratch_tree_testing.h"
#include "testing/target_dir_testing.h"
#include "testing/unprivileged_testing.h"

namespace kodra {
namespace {

namespace fs = std::filesystem;

using testing::examined_state;
using testing::prepared;
using TargetDirTest = testing::ScratchTreeTest;

// Below a file nothing can exist, and nothing can be made either: the examination says so.
TEST_F(TargetDirTest, ExamineTargetBelowAFileFails) {
  file("plain");
  EXPECT_EQ(examined_state(path("plain/below")), "Not a directory (os error 20)");
}

TEST_F(TargetDirTest, ClearRemovesSpecialEntries) {
  dir("t");
  ASSERT_EQ(mkfifo(path("t/fifo").c_str(), 0600), 0);
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_TRUE(tree("t").empty());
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

// Makes `depth` directories named "d", each inside the one before, below `base`, with a file
// named "f" in every `file_every`-th; walked down by descriptor, so any depth can be made.
void make_chain(const std::string& base, int depth, int file_every) {
  fs::create_directories(base);
  int at = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(at, 0);
  for (int level = 1; level <= depth; ++level) {
    ASSERT_EQ(::mkdirat(at, "d", 0755), 0) << level;
    const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(at);
    ASSERT_GE(next, 0) << level;
    at = next;
    if (level % file_every == 0) {
      const int file = ::openat(at, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(file, 0);
      ::close(file);
    }
  }
  ::close(at);
}

// The walk holds a few directories open whatever the depth, and no stack grows with it:
// deeper than the main thread's stack took once, with fewer descriptors than levels. In
// memory where the system has such a file system: on a disk every level costs a journal
// entry, and a busy disk makes that seconds.
TEST(TargetDirDepthTest, ClearEmptiesAnyDepthWithAFewDescriptors) {
  std::error_code no_shm;
  const testing::ScratchDir scratch =
      fs::is_directory("/dev/shm", no_shm) ? testing::ScratchDir("/dev/shm") : testing::ScratchDir();
  ASSERT_FALSE(scratch.path().empty());
  const std::string target = scratch.path("t");
  make_chain(target, 20000, 1000);
  std::ofstream(target + "/top-file") << "x";
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit few = saved;
  few.rlim_cur = 32;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  Status cleared = clear_directory(target);
  setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(cleared) << cleared.error().to_string();
  EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(TargetDirTest, RefusesTargetsNobodyMeansToEmpty) {
  dir("home/me/work/here");
  dir("home/me/work/sibling");
  fs::create_directory_symlink(path("home/me/work"), path("up"));
  const std::string home = path("home/me");
  const std::string cwd = path("home/me/work/here");
  const std::string root = "Project name should not lead to the root of a file system";
  const std::string own_home = "Project name should not lead to the home directory";
  const std::string above =
      "Project name should not lead to a directory that contains the current directory";
  struct Case {
    std::string target;
    std::optional<std::string> home;
    std::string expected;
  };
  const Case cases[] = {
      {cwd + "/.", home, "success"},
      {cwd, home, "success"},
      {cwd + "/new/deeper", home, "success"},
      {cwd + "/../sibling", home, "success"},
      {cwd + "/../here/x/..", home, "success"},
      {"/", home, root},
      {"/..", home, root},
      {cwd + "/../../..", home, above},
      {cwd + "/..", home, above},
      {cwd + "/new/../..", home, above},  // "new" is never made: the ".." leaves "here"
      {path("up"), home, above},          // a link leads where it points
      {path("up") + "/", std::nullopt, above},
      {cwd + "/../..", home, own_home},
      {cwd + "/../..", std::nullopt, above},
      {cwd, cwd, own_home},  // "." in the home directory
      {home, path("home/me/") + "./", own_home},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::error_of(refuse_unsafe_target(c.target, cwd, c.home)), c.expected)
        << c.target;
  }
}

}  // namespace
}  // namespace kodra
