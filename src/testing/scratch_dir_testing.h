// A scratch directory for tests that touch the file system, and reading back what they wrote.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace kodra::testing {

// A new, empty directory under $TMPDIR (or /tmp), removed with its content on destruction,
// after giving its owner back every permission that a test took away. `path()` is empty when
// no directory could be made.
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

// Every regular file below `dir`, as "/"-separated paths relative to it.
std::set<std::string> list_files(const std::string& dir);

// The whole content of a file, or the empty text when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace kodra::testing
