#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/directory.h"
#include "base/mount.h"
#include "base/paths.h"
#include "base/posix_tier.h"
#include "base/unique_fd.h"

namespace kodra {

namespace {

std::unexpected<Error> os_error() { return fail(Error::from_errno(errno)); }

// Repeats `call` while it fails with EINTR; gives back its last result.
template <typename Call>
auto retrying(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

Result<UniqueFd> open_at(int dir, const char* name, int flags) {
  const int fd = retrying([&] { return ::openat(dir, name, flags); });
  if (fd < 0) return os_error();
  return UniqueFd(fd);
}

enum class Links { kFollow, kRefuse };

// Makes and opens every directory of `relative` below the directory `start` in turn. Refusing
// links, each is opened to be read and written in, and what stands in a directory's place is
// reported by the failed open; following them, each is opened only to be searched (which needs no
// read permission where the system can), and a last component that is no directory reports the
// failed mkdir.
Result<UniqueFd> make_path(int start, std::string_view relative, Links links) {
  const int open_flags =
      links == Links::kRefuse ? kDirectoryFlags | O_NOFOLLOW : tier::search_only_directory_flags();
  const std::vector<std::string_view> parts = named_components(relative);
  // Nothing to make: the start itself, opened anew so that the caller owns what it gets.
  if (parts.empty()) return open_at(start, ".", open_flags);
  UniqueFd current;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const int at = current.valid() ? current.get() : start;
    const std::string part(parts[i]);
    const bool made = retrying([&] { return ::mkdirat(at, part.c_str(), 0777); }) == 0;
    const int made_errno = errno;
    if (!made && made_errno != EEXIST) return os_error();
    Result<UniqueFd> next = open_at(at, part.c_str(), open_flags);
    if (!next) {
      if (links == Links::kFollow && !made && i + 1 == parts.size()) {
        return fail(Error::from_errno(made_errno));
      }
      return fail(std::move(next.error()));
    }
    current = std::move(*next);
  }
  return current;
}

}  // namespace

struct Directory::Handle {
  UniqueFd fd;
  DIR* stream = nullptr;  // made on the first listing; owns the descriptor from then on
  bool ended = false;

  explicit Handle(UniqueFd opened) : fd(std::move(opened)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (stream != nullptr) closedir(stream);
  }
  int get() const { return stream != nullptr ? dirfd(stream) : fd.get(); }
};

Directory::Directory(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Directory::Directory(Directory&& other) noexcept = default;
Directory& Directory::operator=(Directory&& other) noexcept = default;
Directory::~Directory() = default;

Result<Directory> Directory::open(const std::string& path, FinalLink final_link) {
  const int flags = kDirectoryFlags | (final_link == FinalLink::kRefuse ? O_NOFOLLOW : 0);
  Result<UniqueFd> fd = open_at(AT_FDCWD, path.c_str(), flags);
  if (!fd) return fail(std::move(fd.error()));
  return Directory(std::make_unique<Handle>(std::move(*fd)));
}

Result<std::optional<Directory>> Directory::open_existing(const std::string& path) {
  const int fd = retrying([&] { return ::open(path.c_str(), kDirectoryFlags); });
  if (fd < 0 && errno == ENOENT) return std::optional<Directory>();
  if (fd < 0) return os_error();
  return std::optional<Directory>(Directory(std::make_unique<Handle>(UniqueFd(fd))));
}

Result<std::optional<Directory>> Directory::open_child(const std::string& name) const {
  const int child = retrying(
      [&] { return ::openat(handle_->get(), name.c_str(), kDirectoryFlags | O_NOFOLLOW); });
  if (child < 0) {
    // ELOOP: the entry is now a symbolic link; ENOTDIR: it is now something else.
    if (errno == ELOOP || errno == ENOTDIR) return std::optional<Directory>();
    return os_error();
  }
  return std::optional<Directory>(Directory(std::make_unique<Handle>(UniqueFd(child))));
}

Result<Directory> Directory::enter(const std::string& name) const {
  Result<UniqueFd> child = open_at(handle_->get(), name.c_str(), kDirectoryFlags | O_NOFOLLOW);
  if (!child) return fail(std::move(child.error()));
  return Directory(std::make_unique<Handle>(std::move(*child)));
}

Result<Directory> Directory::make_directories(std::string_view relative) const {
  Result<UniqueFd> made = make_path(handle_->get(), relative, Links::kRefuse);
  if (!made) return fail(std::move(made.error()));
  return Directory(std::make_unique<Handle>(std::move(*made)));
}

Status Directory::write_file(std::string_view name, WriteMode mode,
                             std::string_view content) const {
  std::optional<Directory> inner;
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) {
    for (std::string_view part : named_components(name.substr(0, slash))) {
      Result<Directory> next = (inner ? *inner : *this).enter(std::string(part));
      if (!next) return fail(std::move(next.error()));
      inner = std::move(*next);
    }
    name.remove_prefix(slash + 1);
  }
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                    (mode == WriteMode::kTruncate ? O_TRUNC : O_APPEND);
  const std::string file_name(name);
  const int at = (inner ? *inner : *this).handle_->get();
  const int fd = retrying([&] { return ::openat(at, file_name.c_str(), flags, 0666); });
  if (fd < 0) return os_error();
  const UniqueFd file(fd);
  return write_all(file.get(), content, ::write);
}

Result<std::optional<DirEntry>> Directory::next() {
  Handle& handle = *handle_;
  if (handle.stream == nullptr && !handle.ended) {
    do {
      handle.stream = fdopendir(handle.fd.get());
    } while (handle.stream == nullptr && errno == EINTR);
    if (handle.stream == nullptr) return os_error();
    (void)handle.fd.release();
  }
  while (!handle.ended) {
    errno = 0;
    const dirent* entry = readdir(handle.stream);
    if (entry == nullptr) {
      if (errno == EINTR) continue;
      if (errno != 0) return os_error();
      handle.ended = true;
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

void Directory::rewind() {
  if (handle_->stream != nullptr) rewinddir(handle_->stream);
  handle_->ended = false;
}

Result<bool> Directory::is_directory(const std::string& name) const {
  struct stat info;
  if (retrying([&] { return fstatat(handle_->get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW); }) !=
      0) {
    return os_error();
  }
  return S_ISDIR(info.st_mode);
}

Result<FileIdentity> Directory::identity() const {
  struct stat info;
  if (retrying([&] { return ::fstat(handle_->get(), &info); }) != 0) return os_error();
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

Result<Directory> Directory::open_parent() const {
  Result<UniqueFd> parent = open_at(handle_->get(), "..", kDirectoryFlags | O_NOFOLLOW);
  if (!parent) return fail(std::move(parent.error()));
  return Directory(std::make_unique<Handle>(std::move(*parent)));
}

Result<bool> Directory::is_mount_below(const Directory& parent) const {
  Result<MountFacts> self = tier::mount_facts(handle_->get());
  if (!self) return fail(std::move(self.error()));
  Result<MountFacts> above = tier::mount_facts(parent.handle_->get());
  if (!above) return fail(std::move(above.error()));
  return is_other_mount(*self, *above);
}

Status Directory::remove_file(const std::string& name) const {
  if (retrying([&] { return unlinkat(handle_->get(), name.c_str(), 0); }) != 0) return os_error();
  return {};
}

Status Directory::remove_directory(const std::string& name) const {
  if (retrying([&] { return unlinkat(handle_->get(), name.c_str(), AT_REMOVEDIR); }) != 0) {
    return os_error();
  }
  return {};
}

// An entry removed here is gone at once, whoever holds it open.
Status Directory::wait_for_removals() const { return {}; }

Status Directory::lock_exclusive(const std::function<void()>& waiting) const {
  if (retrying([&] { return ::flock(handle_->get(), LOCK_EX | LOCK_NB); }) == 0) return {};
  if (errno == EWOULDBLOCK) {
    if (waiting) waiting();
    if (retrying([&] { return ::flock(handle_->get(), LOCK_EX); }) == 0) return {};
  }
  // Some network and user-space file systems keep no locks; runs there merely do not wait
  // for each other.
  if (errno == ENOLCK || errno == EOPNOTSUPP) return {};
  return os_error();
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

Status create_directories(const std::string& path) {
  // An empty name names nothing to make.
  if (path.empty()) return fail(Error::from_errno(ENOENT));
  // The usual case in one call: the parent is there and the last component is made, or is a
  // directory already. Anything else takes the walk, which makes what is missing and finds
  // the component that fails.
  if (retrying([&] { return ::mkdir(path.c_str(), 0777); }) == 0) return {};
  if (errno == EEXIST) {
    struct stat info;
    if (retrying([&] { return ::stat(path.c_str(), &info); }) == 0 && S_ISDIR(info.st_mode)) {
      return {};
    }
  }
  Result<UniqueFd> start =
      open_at(AT_FDCWD, path.starts_with('/') ? "/" : ".", tier::search_only_directory_flags());
  if (!start) return fail(std::move(start.error()));
  Result<UniqueFd> made = make_path(start->get(), path, Links::kFollow);
  if (!made) return fail(std::move(made.error()));
  return {};
}

Result<std::string> current_directory() {
  std::string buffer(PATH_MAX, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return os_error();
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

Error mount_point_error() { return Error::from_errno(EBUSY); }

#if !KODRA_TIER_DARWIN
// Fallback: POSIX does not ask how a volume compares names.
std::optional<long> volume_case_sensitivity(const std::string&) { return std::nullopt; }
#endif

namespace tier {

Result<MountFacts> device_mount_facts(int fd) {
  struct stat info;
  if (retrying([&] { return ::fstat(fd, &info); }) != 0) return os_error();
  return MountFacts{.device = static_cast<std::uint64_t>(info.st_dev)};
}

#if !KODRA_TIER_LINUX
// Fallbacks: a read-only open, and the device alone.
int search_only_directory_flags() { return kDirectoryFlags; }

Result<MountFacts> mount_facts(int fd) { return device_mount_facts(fd); }
#endif

}  // namespace tier

}  // namespace kodra
