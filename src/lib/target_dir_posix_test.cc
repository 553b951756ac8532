#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "lib/target_dir.h"
#include "testing/error_testing.h"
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

}  // namespace
}  // namespace kodra
