#include "template/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kodra {
namespace {

bool is_directory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens with `flags`, writes everything and closes, whatever happened in between.
Status open_and_write(const std::string& path, int flags, std::string_view content) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(Error::from_errno(errno));
  Status written = write_all(fd, content, ::write);
  ::close(fd);
  return written;
}

}  // namespace

Status create_dir_all(const std::string& path) {
  if (path.empty() || is_directory(path)) return {};
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  int error = errno;
  if (error == ENOENT) {
    std::string::size_type slash = path.find_last_not_of('/');
    slash = slash == std::string::npos ? std::string::npos : path.rfind('/', slash);
    if (slash != std::string::npos && slash != 0) {
      Status parent = create_dir_all(path.substr(0, slash));
      if (!parent) return parent;
      if (::mkdir(path.c_str(), 0777) == 0) return {};
      error = errno;
    }
  }
  // Another writer may have made it in the meantime; only a directory counts as success.
  if (is_directory(path)) return {};
  return fail(Error::from_errno(error));
}

Status write_file(const std::string& path, std::string_view content) {
  return open_and_write(path, O_TRUNC, content);
}

Status append_file(const std::string& path, std::string_view content) {
  return open_and_write(path, O_APPEND, content);
}

Status write_all(int fd, std::string_view content, WriteCall call) {
  while (!content.empty()) {
    ssize_t n = call(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(Error::from_errno(errno));
    }
    if (n == 0) return fail("failed to write whole buffer");
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace kodra
