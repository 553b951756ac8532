/*
 * Pins down results that depend on a POSIX system: the permission bits of new files and
 * directories, a write the device refuses, and ".." after a missing directory. Expected messages
 * are spelled out with their error numbers. The umask belongs to the whole process, so the test
 * that changes it also restores it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/directory.h"
#include "testing/error_testing.h"
#include "testing/scratch_dir_testing.h"

namespace kodra {
namespace {

using testing::error_of;
using testing::ScratchDir;

TEST(DirectoryWriteTest, PermissionsFollowTheUmask) {
  ScratchDir scratch;
  Result<Directory> dir = Directory::open(scratch.path());
  ASSERT_TRUE(dir);
  const mode_t old = umask(027);
  Result<Directory> made = dir->make_directories("d/e");
  Status written = dir->write_file("d/w", WriteMode::kTruncate, "x");
  Status appended = dir->write_file("d/a", WriteMode::kAppend, "x");
  // Restored before the first assertion that can leave the test early. With 027, directories get
  // 0777 & ~027 = 0750 and files 0666 & ~027 = 0640.
  umask(old);
  ASSERT_TRUE(made && written && appended);
  auto mode = [](const std::string& path) {
    struct stat info;
    // A failed stat gives 0, which matches none of the modes expected below.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(mode(scratch.path() + "/d"), 0750u);
  EXPECT_EQ(mode(scratch.path() + "/d/e"), 0750u);
  EXPECT_EQ(mode(scratch.path() + "/d/w"), 0640u);
  EXPECT_EQ(mode(scratch.path() + "/d/a"), 0640u);
}

TEST(DirectoryWriteTest, AFullDeviceFailsWithTheSystemReason) {
  Result<Directory> dev = Directory::open("/dev");
  ASSERT_TRUE(dev);
  EXPECT_EQ(error_of(dev->write_file("full", WriteMode::kAppend, "x")),
            "No space left on device (os error 28)");
  // Nothing to write never reaches the device.
  EXPECT_EQ(error_of(dev->write_file("full", WriteMode::kTruncate, "")), "success");
}

// ".." is resolved by the file system: after a directory that does not exist it leads
// nowhere.
TEST(ResolvePathTest, DotDotAfterAMissingDirectoryFails) {
  ScratchDir scratch;
  EXPECT_EQ(error_of(resolve_path(scratch.path() + "/missing/..")),
            "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace kodra
