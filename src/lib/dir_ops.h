// Directory operations relative to an open directory descriptor, so that a walk never
// resolves a path twice: a child is opened without following symbolic links, and entries
// are inspected and removed by name inside the directory already open. The Directory owns
// its descriptor and closes it on every path. System failures come back as Error::from_errno.
#pragma once

#include <dirent.h>

#include <optional>
#include <string>

#include "lib/error.h"

namespace kodra {

enum class EntryKind { kDirectory, kOther, kUnknown };

struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::kUnknown;  // kUnknown when the listing does not say
};

class Directory {
 public:
  // Opens the directory at `path`; symbolic links in the path are followed.
  static Result<Directory> open(const std::string& path);

  Directory(Directory&& other) noexcept;
  Directory& operator=(Directory&& other) noexcept;
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  ~Directory();

  // Opens the entry `name` as a directory without following a symbolic link. Empty (not an
  // error) when the entry is no directory, or a link, by now: it was replaced meanwhile.
  Result<std::optional<Directory>> open_child(const std::string& name) const;

  // The next entry in listing order, "." and ".." left out; empty at the end. An error means
  // the listing could not be read further; the listing then counts as ended.
  Result<std::optional<DirEntry>> next();

  // Whether the entry `name` itself (not what a link points to) is a directory.
  Result<bool> is_directory(const std::string& name) const;

  Status remove_file(const std::string& name) const;       // anything but a directory
  Status remove_directory(const std::string& name) const;  // an empty directory

 private:
  explicit Directory(DIR* stream) : stream_(stream) {}
  int fd() const;

  DIR* stream_ = nullptr;
  bool ended_ = false;
};

// Whether `path` exists, following symbolic links (a failing query counts as absent).
bool path_exists(const std::string& path);

// The absolute path of `path` with every link and "." or ".." resolved.
Result<std::string> resolve_path(const std::string& path);

// Creates `path` with every missing parent, with permission bits 0777 before the umask.
Status create_directories(const std::string& path);

}  // namespace kodra
