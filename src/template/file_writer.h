// The file-system writes of a project render, all relative to an open directory and never
// through a symbolic link: directories with their ancestors, files created or truncated,
// files appended to. Permission bits are 0777 for directories and 0666 for files, reduced by
// the umask. Failures carry the system's reason and never the path (a file or a link where
// a directory belongs gives "Not a directory (os error 20)", a link where a file is written
// "Too many levels of symbolic links (os error 40)"); every descriptor opened here is closed
// on every path.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "lib/dir_ops.h"
#include "base/error.h"

namespace kodra {

// Creates the directories of `relative` below `base` one component after the other ("" and
// "." components are skipped; existing directories are accepted) and opens the last one.
Result<Directory> create_dir_all(const Directory& base, std::string_view relative);

// Creates or truncates `name` inside `dir` and writes `content` to it. A "/" in `name` leads
// into existing directories only.
Status write_file(const Directory& dir, std::string_view name, std::string_view content);

// Opens `name` inside `dir` for appending, creating it when absent, and writes `content` at
// its end. A "/" in `name` leads into existing directories only.
Status append_file(const Directory& dir, std::string_view name, std::string_view content);

// The write(2) call used by write_all; tests substitute their own.
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);

// Writes all of `content` to `fd`: a call interrupted by a signal is repeated, and a call
// that writes nothing fails with "failed to write whole buffer".
Status write_all(int fd, std::string_view content, WriteCall call);

}  // namespace kodra
