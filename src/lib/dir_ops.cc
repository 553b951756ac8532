#include "lib/dir_ops.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kodra {

namespace {

std::unexpected<Error> os_error() { return fail(Error::from_errno(errno)); }

}  // namespace

Result<Directory> Directory::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return os_error();
  DIR* stream = fdopendir(fd);
  if (stream == nullptr) {
    const int saved = errno;
    close(fd);
    return fail(Error::from_errno(saved));
  }
  return Directory(stream);
}

Directory::Directory(Directory&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), ended_(other.ended_) {}

Directory& Directory::operator=(Directory&& other) noexcept {
  if (this != &other) {
    if (stream_ != nullptr) closedir(stream_);
    stream_ = std::exchange(other.stream_, nullptr);
    ended_ = other.ended_;
  }
  return *this;
}

Directory::~Directory() {
  if (stream_ != nullptr) closedir(stream_);
}

int Directory::fd() const { return dirfd(stream_); }

Result<std::optional<Directory>> Directory::open_child(const std::string& name) const {
  const int child = openat(fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (child < 0) {
    // ELOOP: the entry is now a symbolic link; ENOTDIR: it is now something else.
    if (errno == ELOOP || errno == ENOTDIR) return std::optional<Directory>();
    return os_error();
  }
  DIR* stream = fdopendir(child);
  if (stream == nullptr) {
    const int saved = errno;
    close(child);
    return fail(Error::from_errno(saved));
  }
  return std::optional<Directory>(Directory(stream));
}

Result<std::optional<DirEntry>> Directory::next() {
  while (!ended_) {
    errno = 0;
    const dirent* entry = readdir(stream_);
    if (entry == nullptr) {
      ended_ = true;
      if (errno != 0) return os_error();
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = EntryKind::kUnknown;
    if (entry->d_type == DT_DIR) {
      kind = EntryKind::kDirectory;
    } else if (entry->d_type != DT_UNKNOWN) {
      kind = EntryKind::kOther;
    }
    return std::optional<DirEntry>(DirEntry{std::string(name), kind});
  }
  return std::optional<DirEntry>();
}

Result<bool> Directory::is_directory(const std::string& name) const {
  struct stat info;
  if (fstatat(fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return os_error();
  return S_ISDIR(info.st_mode);
}

Status Directory::remove_file(const std::string& name) const {
  if (unlinkat(fd(), name.c_str(), 0) != 0) return os_error();
  return {};
}

Status Directory::remove_directory(const std::string& name) const {
  if (unlinkat(fd(), name.c_str(), AT_REMOVEDIR) != 0) return os_error();
  return {};
}

bool path_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

Result<std::string> resolve_path(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return os_error();
  std::string result(resolved);
  free(resolved);
  return result;
}

namespace {

// mkdir that accepts a directory already there.
Status make_directory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return {};
  const int saved = errno;
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return fail(Error::from_errno(saved));
}

}  // namespace

Status create_directories(const std::string& path) {
  // Every prefix that ends before a "/" is a parent, made first. One that exists as
  // something else is left for the last step to report in its own terms.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST) return os_error();
  }
  return make_directory(path);
}

}  // namespace kodra
