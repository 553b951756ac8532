// The file-system writes of a project render: directories with their ancestors, files
// created or truncated, files appended to. Permission bits are 0777 for directories and
// 0666 for files, reduced by the umask. Failures carry the system's reason and never the
// path; every descriptor opened here is closed on every path.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "lib/error.h"

namespace kodra {

// Creates `path` and its missing ancestors; an existing directory is accepted.
Status create_dir_all(const std::string& path);

// Creates or truncates `path` and writes `content` to it.
Status write_file(const std::string& path, std::string_view content);

// Opens `path` for appending, creating it when absent, and writes `content` at its end.
Status append_file(const std::string& path, std::string_view content);

// The write(2) call used by write_all; tests substitute their own.
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);

// Writes all of `content` to `fd`: a call interrupted by a signal is repeated, and a call
// that writes nothing fails with "failed to write whole buffer".
Status write_all(int fd, std::string_view content, WriteCall call);

}  // namespace kodra
