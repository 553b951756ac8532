/*
 * Works on files and directories relative to an open directory descriptor, so that an operation
 * stays in that directory even if its path is renamed meanwhile. Opening, writing and inspecting a
 * child do not follow a symbolic link as its final name. Listing begins with the first next(),
 * which turns the descriptor into a stream that owns it from then on. Interrupted system calls are
 * repeated through retrying, and failures are reported as errors made from errno.
 */
#include "lib/dir_ops.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kodra {

namespace {

// Reads errno at once, so it must come directly after the failed call, before another call can
// change it.
std::unexpected<Error> os_error() { return fail(Error::from_errno(errno)); }

// Repeats `call` while it fails with EINTR; gives back its last result.
template <typename Call>
auto retrying(Call call) {
  // The callable may run several times, so it must be fit to repeat. errno is looked at only after
  // a negative result, because a successful call need not reset it.
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// O_DIRECTORY makes the open fail on anything but a directory, which open_child relies on;
// O_CLOEXEC keeps the descriptor out of programs started later.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Kernel values that the C library's headers of older systems do not name yet.
constexpr unsigned kStatxMountId = 0x1000U;
constexpr std::uint64_t kStatxAttrMountRoot = 0x2000;

// The mount id comes right after stx_dev_minor in the kernel's layout of struct statx,
// where older headers have padding.
std::uint64_t mount_id_of(const struct statx& info) {
  // The result means something only when stx_mask has kStatxMountId set, so callers check that
  // first.
  std::uint64_t id;
  std::memcpy(&id,
              reinterpret_cast<const char*>(&info) + offsetof(struct statx, stx_dev_minor) +
                  sizeof info.stx_dev_minor,
              sizeof id);
  return id;
}

// The empty path with AT_EMPTY_PATH asks about the descriptor itself. Success does not promise a
// mount id: an older kernel just leaves its bit out of stx_mask.
Result<struct statx> query_mount(int fd) {
  struct statx info {};
  if (retrying([&] { return ::statx(fd, "", AT_EMPTY_PATH, STATX_INO | kStatxMountId, &info); }) !=
      0) {
    return os_error();
  }
  return info;
}

}  // namespace

Result<Directory> Directory::open(const std::string& path, FinalLink final_link) {
  // O_NOFOLLOW concerns the last component alone; links earlier in the path are still followed.
  const int flags = kDirectoryFlags | (final_link == FinalLink::kRefuse ? O_NOFOLLOW : 0);
  const int fd = retrying([&] { return ::open(path.c_str(), flags); });
  if (fd < 0) return os_error();
  return Directory(fd);
}

Result<std::optional<Directory>> Directory::open_existing(const std::string& path) {
  const int fd = retrying([&] { return ::open(path.c_str(), kDirectoryFlags); });
  // Only a missing path gives the empty result. A path that exists but is no directory is still an
  // error.
  if (fd < 0 && errno == ENOENT) return std::optional<Directory>();
  if (fd < 0) return os_error();
  return std::optional<Directory>(Directory(fd));
}

// The source is left with -1 and a null stream, so its destructor closes nothing.
Directory::Directory(Directory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      stream_(std::exchange(other.stream_, nullptr)),
      ended_(other.ended_) {}

Directory& Directory::operator=(Directory&& other) noexcept {
  if (this != &other) {
    // The old handles move into a local object, whose destructor closes them at the end of this
    // block.
    Directory old(std::move(*this));
    fd_ = std::exchange(other.fd_, -1);
    stream_ = std::exchange(other.stream_, nullptr);
    ended_ = other.ended_;
  }
  return *this;
}

Directory::~Directory() {
  // closedir also closes the descriptor under the stream, so closing fd_ as well would close it
  // twice.
  if (stream_ != nullptr) {
    closedir(stream_);
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
}

Result<std::optional<Directory>> Directory::open_child(const std::string& name) const {
  const int child =
      retrying([&] { return ::openat(fd_, name.c_str(), kDirectoryFlags | O_NOFOLLOW); });
  if (child < 0) {
    // ELOOP: the entry is now a symbolic link; ENOTDIR: it is now something else.
    if (errno == ELOOP || errno == ENOTDIR) return std::optional<Directory>();
    return os_error();
  }
  return std::optional<Directory>(Directory(child));
}

// Unlike open_child, a link or a file found under this name is an error here, not an empty result.
Result<Directory> Directory::enter(const std::string& name) const {
  const int child =
      retrying([&] { return ::openat(fd_, name.c_str(), kDirectoryFlags | O_NOFOLLOW); });
  if (child < 0) return os_error();
  return Directory(child);
}

Result<Directory> Directory::make_child(const std::string& name) const {
  // EEXIST may also mean a file or a link; enter then fails on those, so only a real directory is
  // returned.
  if (retrying([&] { return ::mkdirat(fd_, name.c_str(), 0777); }) != 0 && errno != EEXIST) {
    return os_error();
  }
  return enter(name);
}

// The descriptor belongs to this function and is closed once `write` returns, so the callback must
// neither close nor keep it.
Status Directory::write_file(const std::string& name, WriteMode mode,
                             const std::function<Status(int fd)>& write) const {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                    (mode == WriteMode::kTruncate ? O_TRUNC : O_APPEND);
  const int fd = retrying([&] { return ::openat(fd_, name.c_str(), flags, 0666); });
  if (fd < 0) return os_error();
  Status written = write(fd);
  ::close(fd);
  return written;
}

// An empty result marks the end, and further calls repeat it until rewind clears ended_.
Result<std::optional<DirEntry>> Directory::next() {
  if (stream_ == nullptr && !ended_) {
    do {
      // From here the stream owns the descriptor, but fd_ keeps its number for the calls that work
      // relative to it.
      stream_ = fdopendir(fd_);
    } while (stream_ == nullptr && errno == EINTR);
    if (stream_ == nullptr) return os_error();
  }
  while (!ended_) {
    // readdir returns null both at the end and on an error; clearing errno first is what tells the
    // two apart.
    errno = 0;
    const dirent* entry = readdir(stream_);
    if (entry == nullptr) {
      if (errno == EINTR) continue;
      if (errno != 0) return os_error();
      ended_ = true;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Some file systems report no type. The entry then stays kUnknown, and is_directory can settle
    // it.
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

// Without a stream nothing has been read yet, so there is no position to reset.
void Directory::rewind() {
  if (stream_ != nullptr) rewinddir(stream_);
  ended_ = false;
}

Result<bool> Directory::is_directory(const std::string& name) const {
  struct stat info;
  // The link itself is examined, so a symbolic link to a directory answers false.
  if (retrying([&] { return fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW); }) != 0) {
    return os_error();
  }
  return S_ISDIR(info.st_mode);
}

Result<bool> Directory::is_mount_below(const Directory& parent) const {
  Result<struct statx> self = query_mount(fd_);
  if (!self) return fail(std::move(self.error()));
  // The mask tells whether the attribute is supported at all; without it, a clear bit would prove
  // nothing. If this gives no yes, the comparison with the parent decides.
  if ((self->stx_attributes_mask & kStatxAttrMountRoot) != 0 &&
      (self->stx_attributes & kStatxAttrMountRoot) != 0) {
    return true;
  }
  Result<struct statx> above = query_mount(parent.fd_);
  if (!above) return fail(std::move(above.error()));
  // Kernels without mount ids still tell a mount of another file system by its device.
  if ((self->stx_mask & kStatxMountId) != 0 && (above->stx_mask & kStatxMountId) != 0) {
    return mount_id_of(*self) != mount_id_of(*above);
  }
  return self->stx_dev_major != above->stx_dev_major || self->stx_dev_minor != above->stx_dev_minor;
}

Status Directory::remove_file(const std::string& name) const {
  if (retrying([&] { return unlinkat(fd_, name.c_str(), 0); }) != 0) return os_error();
  return {};
}

Status Directory::remove_directory(const std::string& name) const {
  // AT_REMOVEDIR removes only an empty directory, so its entries have to go first.
  if (retrying([&] { return unlinkat(fd_, name.c_str(), AT_REMOVEDIR); }) != 0) return os_error();
  return {};
}

// Waits until the lock is free. There is no unlock here: the lock ends when the descriptor is
// closed, normally by the destructor.
Status Directory::lock_exclusive() const {
  if (retrying([&] { return ::flock(fd_, LOCK_EX); }) == 0) return {};
  // Some network and user-space file systems keep no locks; runs there merely do not wait
  // for each other.
  if (errno == ENOLCK || errno == EOPNOTSUPP) return {};
  return os_error();
}

// Follows links, so a dangling link answers false, as does a path that cannot be examined.
bool path_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

Result<std::string> resolve_path(const std::string& path) {
  // With a null buffer realpath allocates the result, which is copied and then freed here.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return os_error();
  std::string result(resolved);
  free(resolved);
  return result;
}

namespace {

// mkdir that accepts a directory already there.
Status make_directory(const std::string& path) {
  if (retrying([&] { return mkdir(path.c_str(), 0777); }) == 0) return {};
  // Kept because stat overwrites errno, and the error to report is the one from mkdir.
  const int saved = errno;
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return fail(Error::from_errno(saved));
}

}  // namespace

// For "/a/b/c" the loop makes "/a" and "/a/b", and the last step makes the full path. The search
// starts at index 1 so that a leading "/" does not yield an empty parent.
Status create_directories(const std::string& path) {
  // Every prefix that ends before a "/" is a parent, made first. One that exists as
  // something else is left for the last step to report in its own terms.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (retrying([&] { return mkdir(parent.c_str(), 0777); }) != 0 && errno != EEXIST) {
      return os_error();
    }
  }
  return make_directory(path);
}

}  // namespace kodra
