// Helpers for tests that render projects into scratch directories.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "base/error.h"
#include "lib/project.h"

namespace kodra::testing {

// A new, empty directory under $TMPDIR (or /tmp), removed with its content on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Every regular file below `dir`, as "/"-separated paths relative to it.
std::set<std::string> list_files(const std::string& dir);

// The whole content of a file, or the empty text when it cannot be read.
std::string read_file(const std::string& path);

// A project named `name` with the usual derived answers, written into `dir` + "/" + name.
Project make_project(Template t, PackageManager manager, FrameworkVersion version,
                     const std::string& dir, const std::string& name = "kodra-app");

// Runs `body` in a forked child and gives back its result. A child of root first drops to
// user and group 65534, so that file permissions apply to what `body` does.
Status run_unprivileged(const std::function<Status()>& body);

}  // namespace kodra::testing
