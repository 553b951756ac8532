#include "template/file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "template/render_testing.h"

namespace kodra {
namespace {

using testing::read_file;
using testing::ScratchDir;

std::string error_of(const Status& status) {
  return status ? std::string("success") : status.error().to_string();
}

TEST(FileWriterTest, CreatesDirectoriesWithTheirAncestors) {
  ScratchDir dir;
  const std::string deep = dir.path() + "/a/b/c";
  ASSERT_EQ(error_of(create_dir_all(deep)), "success");
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_EQ(error_of(create_dir_all(deep)), "success");
  EXPECT_EQ(error_of(create_dir_all(dir.path() + "/a/b/")), "success");
}

TEST(FileWriterTest, DirectoryErrorsGiveTheSystemReasonWithoutThePath) {
  ScratchDir dir;
  ASSERT_TRUE(write_file(dir.path() + "/file", "x"));
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {dir.path() + "/file", "File exists (os error 17)"},
      {dir.path() + "/file/sub", "Not a directory (os error 20)"},
      {dir.path() + "/file/sub/deeper", "Not a directory (os error 20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(error_of(create_dir_all(c.path)), c.message);
  }
}

TEST(FileWriterTest, WriteReplacesAndAppendKeeps) {
  ScratchDir dir;
  const std::string path = dir.path() + "/f";
  ASSERT_TRUE(write_file(path, "a longer first content"));
  ASSERT_TRUE(write_file(path, "short"));
  EXPECT_EQ(read_file(path), "short");
  ASSERT_TRUE(append_file(path, "+more"));
  EXPECT_EQ(read_file(path), "short+more");

  const std::string fresh = dir.path() + "/appended";
  ASSERT_TRUE(append_file(fresh, "new"));
  EXPECT_EQ(read_file(fresh), "new");
  ASSERT_TRUE(write_file(dir.path() + "/empty", ""));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/empty"));
}

TEST(FileWriterTest, PermissionsFollowTheUmask) {
  ScratchDir dir;
  const mode_t old = umask(027);
  Status made = create_dir_all(dir.path() + "/d/e");
  Status written = write_file(dir.path() + "/d/w", "x");
  Status appended = append_file(dir.path() + "/d/a", "x");
  umask(old);
  ASSERT_TRUE(made && written && appended);
  auto mode = [](const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(mode(dir.path() + "/d"), 0750u);
  EXPECT_EQ(mode(dir.path() + "/d/e"), 0750u);
  EXPECT_EQ(mode(dir.path() + "/d/w"), 0640u);
  EXPECT_EQ(mode(dir.path() + "/d/a"), 0640u);
}

TEST(FileWriterTest, FileErrorsGiveTheSystemReasonWithoutThePath) {
  ScratchDir dir;
  EXPECT_EQ(error_of(write_file(dir.path() + "/missing/f", "x")),
            "No such file or directory (os error 2)");
  EXPECT_EQ(error_of(append_file(dir.path(), "x")), "Is a directory (os error 21)");
  EXPECT_EQ(error_of(append_file("/dev/full", "x")), "No space left on device (os error 28)");
  // Nothing to write never reaches the device.
  EXPECT_EQ(error_of(write_file("/dev/full", "")), "success");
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

TEST(FileWriterTest, WriteAllRepeatsUntilEverythingIsWritten) {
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
