/*
 * Runs the directory and file writers against real scratch directories, then reads the disk back
 * by absolute path and compares error texts as strings. Links, plain files and missing directories
 * are put in the way to pin down which system error comes out and that nothing was written
 * elsewhere. The repeat loop of write_all is tested without a file: a scripted write call takes
 * its steps from one global and collects the accepted bytes in another, and both must be reset
 * before each case. The error numbers and the /dev/full device are those of Linux.
 */
#include "template/file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <vector>

#include "template/render_testing.h"

namespace kodra {
namespace {

using testing::list_files;
using testing::read_file;
using testing::ScratchDir;

// Success becomes a text too, so one EXPECT_EQ covers both outcomes and prints the unexpected
// reason when a call fails.
std::string error_of(const Status& status) {
  return status ? std::string("success") : status.error().to_string();
}

Directory open_dir(const std::string& path) {
  Result<Directory> dir = Directory::open(path);
  EXPECT_TRUE(dir) << path;
  return std::move(*dir);
}

TEST(FileWriterTest, CreatesDirectoriesWithTheirAncestors) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(create_dir_all(dir, "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch.path() + "/a/b/c"));
  // a/b/c already exists here, so each spelling must accept existing directories; the doubled
  // slash, the trailing slash and "." must not count as names of their own.
  for (const char* relative : {"a/b/c", "a/b/", "a//b/./c", "", "."}) {
    Result<Directory> made = create_dir_all(dir, relative);
    EXPECT_TRUE(made) << relative;
  }
  // What comes back is the last directory, open.
  Result<Directory> deepest = create_dir_all(dir, "a/b/c");
  ASSERT_TRUE(deepest);
  ASSERT_TRUE(write_file(*deepest, "here", "x"));
  EXPECT_EQ(read_file(scratch.path() + "/a/b/c/here"), "x");
}

// Nothing is created or written through a link, neither one planted where a directory
// belongs nor one where a file is written: a link swapped in during a render cannot lead
// the writes outside the project.
TEST(FileWriterTest, LinksAndFilesInTheWayFailWithTheSystemReason) {
  ScratchDir scratch;
  ScratchDir outside;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(write_file(dir, "file", "x"));
  ASSERT_TRUE(write_file(open_dir(outside.path()), "victim", "theirs"));
  std::filesystem::create_directory_symlink(outside.path(), scratch.path() + "/link");
  std::filesystem::create_symlink(outside.path() + "/victim", scratch.path() + "/file-link");
  const std::string not_a_directory = "Not a directory (os error 20)";
  const std::string a_link = "Too many levels of symbolic links (os error 40)";
  // Same text form as error_of, for a call that returns a directory instead of a plain status.
  auto made = [&](std::string_view relative) {
    Result<Directory> result = create_dir_all(dir, relative);
    return result ? std::string("success") : result.error().to_string();
  };
  // A plain file and a link to a directory give the same error, whether they are the last
  // component or an ancestor.
  EXPECT_EQ(made("file"), not_a_directory);
  EXPECT_EQ(made("file/sub"), not_a_directory);
  EXPECT_EQ(made("link"), not_a_directory);
  EXPECT_EQ(made("link/sub"), not_a_directory);
  // The position of the link decides the error: as the file itself it gives the link error, as a
  // directory part of the name it gives "Not a directory", as the next lines show.
  EXPECT_EQ(error_of(write_file(dir, "file-link", "ours")), a_link);
  EXPECT_EQ(error_of(append_file(dir, "file-link", "ours")), a_link);
  EXPECT_EQ(error_of(write_file(dir, "link/victim", "ours")), not_a_directory);
  EXPECT_EQ(error_of(write_file(dir, "file/below", "ours")), not_a_directory);
  // The errors alone would not prove that nothing happened, so the link's target is checked for
  // changed content and for new entries.
  EXPECT_EQ(read_file(outside.path() + "/victim"), "theirs");
  EXPECT_EQ(list_files(outside.path()), std::set<std::string>{"victim"});
}

TEST(FileWriterTest, WriteReplacesAndAppendKeeps) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  const std::string path = scratch.path() + "/f";
  ASSERT_TRUE(write_file(dir, "f", "a longer first content"));
  // The second content is shorter on purpose: without truncation the file would read "shortger
  // first content".
  ASSERT_TRUE(write_file(dir, "f", "short"));
  EXPECT_EQ(read_file(path), "short");
  ASSERT_TRUE(append_file(dir, "f", "+more"));
  EXPECT_EQ(read_file(path), "short+more");

  ASSERT_TRUE(append_file(dir, "appended", "new"));
  EXPECT_EQ(read_file(scratch.path() + "/appended"), "new");
  // Empty content must still create the file, although there is nothing to write.
  ASSERT_TRUE(write_file(dir, "empty", ""));
  EXPECT_TRUE(std::filesystem::exists(scratch.path() + "/empty"));
  // A "/" in the name leads into a directory that exists.
  ASSERT_TRUE(create_dir_all(dir, "sub"));
  ASSERT_TRUE(write_file(dir, "sub/inner", "in"));
  ASSERT_TRUE(append_file(dir, "./sub//inner", "+"));
  EXPECT_EQ(read_file(scratch.path() + "/sub/inner"), "in+");
}

TEST(FileWriterTest, PermissionsFollowTheUmask) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  // The umask belongs to the whole process, so it is put back before the first assertion, which
  // could leave the test early. With 027, directories get 0777 reduced to 0750 and files 0666
  // reduced to 0640.
  const mode_t old = umask(027);
  Result<Directory> made = create_dir_all(dir, "d/e");
  Status written = write_file(dir, "d/w", "x");
  Status appended = append_file(dir, "d/a", "x");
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

TEST(FileWriterTest, FileErrorsGiveTheSystemReasonWithoutThePath) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(create_dir_all(dir, "sub"));
  // The directories in a file name are not created on the way, unlike those given to
  // create_dir_all.
  EXPECT_EQ(error_of(write_file(dir, "missing/f", "x")), "No such file or directory (os error 2)");
  EXPECT_EQ(error_of(append_file(dir, "sub", "x")), "Is a directory (os error 21)");
  // /dev/full can be opened like a file but fails every write of at least one byte, which gives an
  // error after a successful open.
  const Directory dev = open_dir("/dev");
  EXPECT_EQ(error_of(append_file(dev, "full", "x")), "No space left on device (os error 28)");
  // Nothing to write never reaches the device.
  EXPECT_EQ(error_of(write_file(dev, "full", "")), "success");
}

// A scripted write(2): each call takes the next step; a positive step writes at most that
// many bytes, a negative one fails with that errno, zero writes nothing.
std::vector<int> script;
std::string sink;
ssize_t scripted_write(int, const void* buffer, std::size_t count) {
  // Once the script has run out everything is accepted, so a case lists only its unusual steps and
  // the loop under test can finish.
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
  // A step larger than what is left is cut to count, so the buffer is not read past its end. A
  // step of zero adds nothing and returns 0.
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
  // For the steps 1, 2, 1 the calls take "a", "bc" and "d", and a fourth call after the end of the
  // script takes "ef". In the failing cases the sink shows what was accepted before the error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script = c.steps;
    sink.clear();
    // The descriptor can be -1 because scripted_write ignores it.
    EXPECT_EQ(error_of(write_all(-1, "abcdef", scripted_write)), c.result);
    EXPECT_EQ(sink, c.written);
  }
}

}  // namespace
}  // namespace kodra
