// Emptying meets mounts, which only Linux lets a test make: in a private mount namespace,
// and with the Linux tier's mount ids, which tell a bind mount from the directory it shows.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "lib/target_dir.h"
#include "testing/scratch_dir_testing.h"

namespace kodra {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a forked child with a private mount namespace, so that the mounts it makes
// vanish with it. The child's status, or -1 where this system does not let us mount.
template <typename Body>
int in_mount_namespace(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      _exit(200);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return 101;
  return WEXITSTATUS(status) == 200 ? -1 : WEXITSTATUS(status);
}

// A directory bound inside the target, from the same file system (same device number) or
// from another one: emptying stops there, and nothing below the mount point is touched.
TEST(TargetDirLinuxTest, ClearNeverEntersAMountPoint) {
  testing::ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  for (const char* name : {"outside/precious", "outside/sub/deep", "t/a-first"}) {
    fs::create_directories(fs::path(scratch.path(name)).parent_path());
    std::ofstream(scratch.path(name)) << "x";
  }
  fs::create_directories(scratch.path("t/mnt"));
  fs::create_directories(scratch.path("t/tmpfs"));
  const std::string outside = scratch.path("outside");
  const std::string mount_point = scratch.path("t/mnt");
  const std::string tmpfs_point = scratch.path("t/tmpfs");
  const std::string target = scratch.path("t");
  const int status = in_mount_namespace([&] {
    if (mount(outside.c_str(), mount_point.c_str(), nullptr, MS_BIND, nullptr) != 0) return 3;
    Status cleared = clear_directory(target);
    if (cleared || cleared.error().to_string() != "Device or resource busy (os error 16)") return 4;
    if (!fs::exists(outside + "/precious") || !fs::exists(outside + "/sub/deep")) return 5;
    if (!fs::exists(mount_point + "/precious")) return 6;
    if (umount(mount_point.c_str()) != 0) return 7;
    if (mount("none", tmpfs_point.c_str(), "tmpfs", 0, nullptr) != 0) return 8;
    std::ofstream(tmpfs_point + "/inside") << "x";
    cleared = clear_directory(target);
    if (cleared || cleared.error().to_string() != "Device or resource busy (os error 16)") return 9;
    return fs::exists(tmpfs_point + "/inside") ? 0 : 10;
  });
  if (status == -1) GTEST_SKIP() << "this system does not let the test mount anything";
  EXPECT_EQ(status, 0);
  std::set<std::string> kept;
  for (const auto& entry : fs::recursive_directory_iterator(outside)) {
    kept.insert(fs::relative(entry.path(), outside).string());
  }
  EXPECT_EQ(kept, (std::set<std::string>{"precious", "sub", "sub/deep"}));
}

}  // namespace
}  // namespace kodra
