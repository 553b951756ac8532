// The file system, worked through open directories so that a walk never resolves a path
// twice: a child is opened, made, written or removed by name inside the directory already
// open, never through a symbolic link unless the name is one the user gave. A Directory
// owns what it holds open and closes it on every path. Failures carry the system's reason
// (Error::from_errno; Error::from_system_error on Windows) and never the path (only what
// another program keeps from being deleted is named: wait_for_removals); calls interrupted
// by a signal are repeated.
//
// On Windows the same holds for the reparse points that stand for another name: a symbolic
// link, a junction or a mounted volume is opened as itself, never entered, and removed as
// itself. Any other reparse point is what its attributes say (base/windows_reparse.h): a
// cloud folder is a directory, entered and emptied, and is opened, as a cloud file is
// written, through the filter that owns it, which brings in its content. "\" separates as
// "/" does; and read-only entries are removed like others. Where errno's errors are named
// below, Windows gives its own: ERROR_DIRECTORY ("The directory name is invalid.") for a
// file or link where a directory belongs, ERROR_STOPPED_ON_SYMLINK for a link where a file
// is written, ERROR_ALREADY_EXISTS for create_directories. Windows keeps no locks on
// directories: lock_exclusive takes a mutex named after the directory's volume and file
// index, seen by every run on the machine (by every run in the same session where the
// session may not make machine-wide names).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kodra {

enum class EntryKind { kDirectory, kOther, kUnknown };

struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::kUnknown;  // kUnknown when the listing does not say
};

// Whether opening a path may follow a symbolic link in its last component.
enum class FinalLink { kFollow, kRefuse };

enum class WriteMode { kTruncate, kAppend };

// What tells a directory from every other one while it exists: its device and inode number;
// on Windows its volume's serial number and its file index.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;

  bool operator==(const FileIdentity&) const = default;
};

class Directory {
 public:
  // Opens the directory at `path`. Links before its last component are followed, and a link
  // as the last one too unless `final_link` refuses it.
  static Result<Directory> open(const std::string& path, FinalLink final_link = FinalLink::kFollow);
  // The same, but empty (not an error) when nothing exists at `path`.
  static Result<std::optional<Directory>> open_existing(const std::string& path);

  Directory(Directory&& other) noexcept;
  Directory& operator=(Directory&& other) noexcept;
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  ~Directory();

  // Opens the entry `name` as a directory without following a symbolic link. Empty (not an
  // error) when the entry is no directory, or a link, by now: it was replaced meanwhile.
  Result<std::optional<Directory>> open_child(const std::string& name) const;

  // Opens the existing directory `name` without following a symbolic link; anything else
  // there fails with the system's reason.
  Result<Directory> enter(const std::string& name) const;

  // Makes the directories of `relative` below this one, one component after the other ("" and
  // "." components are skipped, existing directories are accepted, permission bits 0777
  // before the umask), and opens the last one; nothing in `relative` opens this directory
  // anew. Nothing is made or entered through a symbolic link: a file or a link where a
  // directory belongs fails with ENOTDIR.
  Result<Directory> make_directories(std::string_view relative) const;

  // Creates the file `name` (permission bits 0666 before the umask) or opens the one there,
  // never through a symbolic link (a link there fails with ELOOP),
  // truncated or for appending, and writes all of `content` to it. A "/" in `name` leads
  // into existing directories only, again never through a link.
  Status write_file(std::string_view name, WriteMode mode, std::string_view content) const;

  // The next entry in listing order, "." and ".." left out; empty at the end. An error means
  // the listing could not be read further.
  Result<std::optional<DirEntry>> next();
  // Starts the listing again from the first entry.
  void rewind();

  // Whether the entry `name` itself (not what a link points to) is a directory.
  Result<bool> is_directory(const std::string& name) const;

  Result<FileIdentity> identity() const;

  // Opens the directory that this one stands in now (its ".."; on Windows the directory
  // that its final path leads to), so that a walk can climb back without holding every
  // level open. The caller checks the identity it finds. A root opens itself anew.
  Result<Directory> open_parent() const;

  // Whether this directory is the root of another mount than `parent`, the directory it was
  // opened from; a bind mount of a directory of the same file system counts.
  Result<bool> is_mount_below(const Directory& parent) const;

  Status remove_file(const std::string& name) const;       // anything but a directory
  Status remove_directory(const std::string& name) const;  // an empty directory

  // Waits until every entry removed below this directory, the first of a walk, has gone
  // from it. On Linux a removed entry goes at once. On Windows, where the system lacks the
  // POSIX delete, an entry that another program holds open stays until that program lets
  // go; removing moves it aside into the walk's first directory, so that its name and its
  // directory are free, and this waits a few seconds for it, then fails naming it: "another
  // program still holds "src\main.js" open, which keeps it from being deleted: close it and
  // run again".
  Status wait_for_removals() const;

  // Takes an exclusive advisory lock on this directory, held until it is closed, so that
  // two runs never prepare and write one directory at the same time. While another holds
  // it, `waiting` (when set) is called once, and the lock is waited for. A file system that
  // keeps no locks locks nothing, without an error.
  Status lock_exclusive(const std::function<void()>& waiting = {}) const;

 private:
  struct Handle;  // what the platform holds open: the directory and its listing
  explicit Directory(std::unique_ptr<Handle> handle);

  std::unique_ptr<Handle> handle_;
};

// Whether `path` exists, following symbolic links (a failing query counts as absent).
bool path_exists(const std::string& path);

// Whether `a` and `b` both exist and are one directory, found by identity: links, ".." and
// another spelling of the same path lead to the same one.
bool same_directory(const std::string& a, const std::string& b);

// The absolute path of `path` with every link and "." or ".." resolved.
Result<std::string> resolve_path(const std::string& path);

// Creates `path` with every missing parent, with permission bits 0777 before the umask, one
// component after the other from the root or the current directory, as make_directories
// does, but following links: it is the name the user gave. Something other than a directory
// in the last component's place fails with EEXIST.
Status create_directories(const std::string& path);

// What the volume that holds `directory` answers when asked whether it tells names apart by
// case, where the system has that question: macOS's pathconf(_PC_CASE_SENSITIVE), 1 or 0
// (base/host_system.h reads it). Nothing on the other systems, or when the volume does not
// answer.
std::optional<long> volume_case_sensitivity(const std::string& directory);

// The process's current working directory.
Result<std::string> current_directory();

// The system's error for a directory that emptying leaves alone because another mount is
// rooted there: EBUSY; on Windows ERROR_BUSY ("The requested resource is in use.").
Error mount_point_error();

}  // namespace kodra
