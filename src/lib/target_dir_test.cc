#include "lib/target_dir.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace kodra {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed with everything in it afterwards.
class TargetDirTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "target_dir_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Undo the permission changes some tests make, so the clean-up can enter everything.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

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

  fs::path root_;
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

// Runs `body` in a child process that has dropped root for an unprivileged user, because
// root passes every permission check; returns the child's exit status.
template <typename Body>
int as_nobody(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    const gid_t no_groups[] = {65534};
    if (setgroups(1, no_groups) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0) {
      _exit(100);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(TargetDirTest, EntryThatCannotBeRemovedIsAnError) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the tree to another user";
  file("t/locked/inner");
  ASSERT_EQ(chown(path("t").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(path("t/locked").c_str(), 0555), 0);  // owned by root: not writable to nobody
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  const std::string target = path("t");
  const int status = as_nobody([&] {
    Status cleared = clear_directory(target);
    if (cleared) return 1;
    return cleared.error().to_string() == "Permission denied (os error 13)" ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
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
  const int status = as_nobody([&] {
    Status cleared = clear_directory(target);
    if (cleared) return 1;
    return cleared.error().to_string() == "Permission denied (os error 13)" ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(TargetDirTest, ExamineTarget) {
  dir("empty");
  file("full/.hidden");
  file("plain");
  fs::create_directory_symlink(path("full"), path("link-to-full"));
  fs::create_symlink(path("nowhere"), path("dangling"));
  EXPECT_EQ(examine_target(path("missing")), TargetState::kAbsent);
  EXPECT_EQ(examine_target(path("missing/below")), TargetState::kAbsent);
  EXPECT_EQ(examine_target(path("dangling")), TargetState::kAbsent);
  EXPECT_EQ(examine_target(path("empty")), TargetState::kEmpty);
  EXPECT_EQ(examine_target(path("full")), TargetState::kNonEmpty);
  EXPECT_EQ(examine_target(path("link-to-full")), TargetState::kNonEmpty);
  // A directory that does not exist yet and is left again at once: what is examined is
  // where the files would really be written.
  EXPECT_EQ(examine_target(path("missing/..")), TargetState::kNonEmpty);
  EXPECT_EQ(examine_target(path("missing/../empty")), TargetState::kEmpty);
  EXPECT_EQ(examine_target(path("missing/../full/x/..")), TargetState::kNonEmpty);
  EXPECT_EQ(examine_target(path("missing/../new")), TargetState::kAbsent);
  Result<TargetState> plain = examine_target(path("plain"));
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().to_string(), "Not a directory (os error 20)");
}

TEST_F(TargetDirTest, PrepareCreatesMissingDirectoriesWithTheirParents) {
  const mode_t old_mask = umask(022);
  ASSERT_TRUE(prepare_target(path("a/b/c")));
  umask(old_mask);
  EXPECT_TRUE(fs::is_directory(path("a/b/c")));
  struct stat info;
  ASSERT_EQ(stat(path("a/b/c").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(TargetDirTest, PrepareIgnoresACreationFailure) {
  file("plain");
  EXPECT_TRUE(prepare_target(path("plain/below")));
  EXPECT_FALSE(fs::exists(path("plain/below")));
}

TEST_F(TargetDirTest, PrepareEmptiesAnExistingDirectoryAndKeepsIt) {
  file("t/.git/HEAD");
  file("t/old");
  dir("empty");
  ASSERT_TRUE(prepare_target(path("t")));
  EXPECT_EQ(tree("t"), (std::set<std::string>{".git", ".git/HEAD"}));
  ASSERT_TRUE(prepare_target(path("empty")));
  EXPECT_TRUE(fs::is_directory(path("empty")));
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
      {"/..", "Parent"},          // the root has no name
  };
  for (const Case& c : cases) EXPECT_EQ(overwrite_label(c.target, cwd), c.expected) << c.target;
}

TEST(TargetDirTextTest, CancellationLine) {
  EXPECT_EQ(kDirectoryNotEmptyCancelled,
            "\x1b[1m\x1b[31m\xE2\x9C\x98\x1b[0m Directory is not empty, Operation Cancelled\n");
}

}  // namespace
}  // namespace kodra
