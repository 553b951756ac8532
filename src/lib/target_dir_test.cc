#include "lib/target_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "lib/ending.h"
#include "testing/error_testing.h"
#include "testing/links_testing.h"
#include "testing/scratch_tree_testing.h"
#include "testing/system_reasons_testing.h"
#include "testing/target_dir_testing.h"

namespace kodra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::examined_state;
using testing::LinkTo;
using testing::prepared;
using testing::reason;
using testing::Refusal;
using TargetDirTest = testing::ScratchTreeTest;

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

TEST_F(TargetDirTest, ClearRemovesAFileNamedGit) {
  file("t/.git");  // a work tree's pointer file, not a directory
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_TRUE(tree("t").empty());
}

TEST_F(TargetDirTest, ClearRemovesLinksWithoutTouchingWhatTheyPointTo) {
  file("outside/keep/me");
  file("outside/file");
  dir("t/sub");
  SYMLINK_OR_SKIP(path("outside"), path("t/link-to-dir"), LinkTo::kDirectory);
  SYMLINK_OR_SKIP(path("outside/file"), path("t/link-to-file"));
  // A link named .git is no directory.
  SYMLINK_OR_SKIP(path("outside"), path("t/sub/.git"), LinkTo::kDirectory);
  SYMLINK_OR_SKIP("does-not-exist", path("t/dangling"));
  SYMLINK_OR_SKIP(".", path("t/self"), LinkTo::kDirectory);
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_TRUE(tree("t").empty());
  EXPECT_EQ(tree("outside"), (std::set<std::string>{"file", "keep", "keep/me"}));
}

TEST_F(TargetDirTest, ClearFollowsALinkGivenAsTheTargetItself) {
  file("real/a");
  file("real/.git/config");
  SYMLINK_OR_SKIP(path("real"), path("t"), LinkTo::kDirectory);
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_EQ(tree("real"), (std::set<std::string>{".git", ".git/config"}));
  EXPECT_TRUE(testing::is_symlink(path("t")));
}

TEST_F(TargetDirTest, NestedGitDirectoryStopsTheWalkAfterEmptyingItsParent) {
  file("t/sub/.git/HEAD");
  file("t/sub/file");
  file("t/sub/deeper/file");
  ASSERT_TRUE(clear_directory(path("t/sub")));  // the same walk, one level down, succeeds
  file("t/sub/file");
  Status status = clear_directory(path("t"));
  EXPECT_EQ(testing::error_of(status), reason(Refusal::kNotEmpty));
  EXPECT_EQ(tree("t/sub"), (std::set<std::string>{".git", ".git/HEAD"}));
}

// Directories that the walk had to close on its way down are listed again from their first
// entry when it climbs back: every branch is emptied, and a ".git" far down is kept.
TEST_F(TargetDirTest, ClearFinishesEveryBranchBelowTheDirectoriesItClosed) {
  const std::string chain = "d/d/d/d/d/d/d/d/d/d/d/d";  // deeper than the walk holds open
  for (const std::string branch : {"t/wide/a", "t/wide/b", "t/wide/c"}) {
    for (std::string level = branch; level.size() <= branch.size() + chain.size(); level += "/d") {
      file(level + "/f");
    }
  }
  file("t/wide/f");
  ASSERT_TRUE(clear_directory(path("t")));
  EXPECT_TRUE(tree("t").empty());

  const std::string deep = "t/x/" + chain;
  file(deep + "/.git/HEAD", "ref");
  file(deep + "/gone");
  EXPECT_EQ(testing::error_of(clear_directory(path("t"))), reason(Refusal::kNotEmpty));
  EXPECT_EQ(tree(deep), (std::set<std::string>{".git", ".git/HEAD"}));
}

TEST_F(TargetDirTest, ClearReportsAMissingOrNonDirectoryTarget) {
  file("plain");
  EXPECT_EQ(testing::error_of(clear_directory(path("missing"))), reason(Refusal::kNotFound));
  EXPECT_EQ(testing::error_of(clear_directory(path("plain"))), reason(Refusal::kNotADirectory));
}

TEST_F(TargetDirTest, ExamineTarget) {
  dir("empty");
  file("full/.hidden");
  file("plain");
  const std::string not_a_directory = reason(Refusal::kNotADirectory);
  struct Case {
    std::string target;
    std::string expected;
  } cases[] = {
      {"missing", "absent"},
      {"missing/below", "absent"},
      {"empty", "empty"},
      {"full", "non-empty"},
      // A directory that does not exist yet and is left again at once: what is examined is
      // where the files would really be written.
      {"missing/..", "non-empty"},
      {"missing/../empty", "empty"},
      {"missing/../full/x/..", "non-empty"},
      {"missing/../new", "absent"},
      {"plain", not_a_directory},
  };
  for (const Case& c : cases) EXPECT_EQ(examined_state(path(c.target)), c.expected) << c.target;
}

TEST_F(TargetDirTest, ExamineTargetFollowsTheLinkItIsGiven) {
  file("full/.hidden");
  SYMLINK_OR_SKIP(path("full"), path("link-to-full"), LinkTo::kDirectory);
  SYMLINK_OR_SKIP(path("nowhere"), path("dangling"));
  EXPECT_EQ(examined_state(path("link-to-full")), "non-empty");
  EXPECT_EQ(examined_state(path("dangling")), "absent");
}

TEST_F(TargetDirTest, PrepareReportsACreationFailure) {
  SYMLINK_OR_SKIP(path("nowhere"), path("dangling"));
  EXPECT_EQ(prepared(path("dangling"), false), reason(Refusal::kExists));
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
    EXPECT_EQ(testing::read_file(path(appeared)), "mine");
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
  SYMLINK_OR_SKIP(path("other"), path("t"), LinkTo::kDirectory);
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
