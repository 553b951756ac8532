// A scratch directory for tests that touch the file system, and reading back what they wrote.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace kodra::testing {

// A new, empty directory under $KODRA_TEST_TMPDIR, or else the system's temporary directory
// ($TMPDIR or /tmp; on Windows %TEMP%), named with "/" separators, removed with its content on
// destruction, after giving its owner back every permission that a test took away. `path()` is
// empty when no directory could be made.
class ScratchDir {
 public:
  ScratchDir();
  // The same below `parent` instead.
  explicit ScratchDir(const std::string& parent);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // `relative` below the directory.
  std::string path(std::string_view relative) const { return path_ + "/" + std::string(relative); }

 private:
  std::string path_;
};

// A path given as UTF-8 text, as std::filesystem takes it on every platform (Windows would
// read a plain string in its ANSI code page), and back, "/"-separated.
std::filesystem::path fs_path(std::string_view utf8);
std::string utf8_path(const std::filesystem::path& path);

// Every regular file below `dir`, as "/"-separated paths relative to it.
std::set<std::string> list_files(const std::string& dir);

// The whole content of a file, or the empty text when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace kodra::testing
