#include "lib/target_dir.h"

#include <vector>

#include "base/directory.h"
#include "base/paths.h"

namespace kodra {

namespace {

// How many directories below the top the walk keeps open, the nearest to where it is: a
// directory whose subtree is shallower than this is listed on without being reopened.
constexpr std::size_t kOpenLevels = 8;

// A directory on the walk's way down: its name in the one above, what it was when it was
// entered, and the directory itself while it is near enough to the bottom to stay open.
struct Level {
  std::string name;
  FileIdentity identity;
  std::optional<Directory> open;
};

Error moved_meanwhile() {
  return Error("a directory being emptied was moved elsewhere meanwhile", ErrorKind::kSystem);
}

// Depth first and without recursion: the way down is a list of levels of which only the
// last few are held open, so any depth takes a few descriptors and no stack. A level that
// was closed is reopened from the one below it by "..", and used only if it is the very
// directory that was entered on the way down; its listing then starts again, and yields
// only what is left: the kept ".git" directories and what was not reached yet.
Status clear_entries(Directory& top) {
  std::vector<Level> below;
  for (;;) {
    Directory& dir = below.empty() ? top : *below.back().open;
    Result<std::optional<DirEntry>> next = dir.next();
    if (!next) return fail(std::move(next.error()));
    if (!*next) {
      if (below.empty()) return {};
      // Emptied: climb to the directory above and remove it there.
      Level done = std::move(below.back());
      below.pop_back();
      if (!below.empty() && !below.back().open) {
        Result<Directory> parent = done.open->open_parent();
        if (!parent) return fail(std::move(parent.error()));
        Result<FileIdentity> identity = parent->identity();
        if (!identity) return fail(std::move(identity.error()));
        if (*identity != below.back().identity) return fail(moved_meanwhile());
        below.back().open = std::move(*parent);
      }
      done.open.reset();
      Directory& parent = below.empty() ? top : *below.back().open;
      if (Status removed = parent.remove_directory(done.name); !removed) return removed;
      continue;
    }
    const DirEntry& entry = **next;
    bool is_dir = entry.kind == EntryKind::kDirectory;
    if (entry.kind == EntryKind::kUnknown) {
      Result<bool> queried = dir.is_directory(entry.name);
      if (!queried) return fail(std::move(queried.error()));
      is_dir = *queried;
    }
    if (is_dir && entry.name == ".git") continue;
    if (!is_dir) {
      if (Status removed = dir.remove_file(entry.name); !removed) return removed;
      continue;
    }
    Result<std::optional<Directory>> child = dir.open_child(entry.name);
    if (!child) return fail(std::move(child.error()));
    // Replaced by a link or a file since it was listed: remove that instead of following.
    if (!*child) {
      if (Status removed = dir.remove_file(entry.name); !removed) return removed;
      continue;
    }
    // What is mounted there belongs to another file system, or is another view of one:
    // none of it is part of the directory being emptied.
    Result<bool> mounted = (*child)->is_mount_below(dir);
    if (!mounted) return fail(std::move(mounted.error()));
    if (*mounted) return fail(mount_point_error());
    Result<FileIdentity> identity = (*child)->identity();
    if (!identity) return fail(std::move(identity.error()));
    below.push_back(Level{entry.name, *identity, std::move(*child)});
    if (below.size() > kOpenLevels) below[below.size() - 1 - kOpenLevels].open.reset();
  }
}

// Empties `dir`, the first directory of the walk, and waits until what was removed has gone:
// an entry that another program holds open may linger on Windows.
Status clear_open_directory(Directory& dir) {
  if (Status cleared = clear_entries(dir); !cleared) return cleared;
  return dir.wait_for_removals();
}

// What tells `dir` from other directories, if the system says.
std::optional<FileIdentity> identity_of(const Directory& dir) {
  Result<FileIdentity> identity = dir.identity();
  if (!identity) return std::nullopt;
  return *identity;
}

std::optional<FileIdentity> identity_of(const Result<Directory>& dir) {
  if (!dir) return std::nullopt;
  return identity_of(*dir);
}

}  // namespace

std::string landing_directory(const std::string& target_dir) {
  const std::string_view root = path_root(target_dir);
  std::string where(root);
  for (std::string_view part : named_components(target_dir)) {
    if (part == ".." && !path_exists(where.empty() ? "." : where)) {
      // Back to before the last component and its separator, never into the root.
      std::size_t cut = where.size();
      while (cut > root.size() && !is_path_separator(where[cut - 1])) --cut;
      while (cut > root.size() && is_path_separator(where[cut - 1])) --cut;
      where.erase(cut);
      continue;
    }
    append_component(where, part);
  }
  return where.empty() ? "." : where;
}

Status refuse_unsafe_target(const std::string& target_dir, const std::string& cwd,
                            const std::optional<std::string>& home) {
  const std::string landing = landing_directory(target_dir);
  Result<std::optional<Directory>> opened = Directory::open_existing(landing);
  if (!opened || !*opened) return {};
  const std::optional<FileIdentity> target = identity_of(**opened);
  if (!target) return {};
  const auto refuse = [](std::string_view what) {
    return fail(Error("Project name should not lead to " + std::string(what)));
  };
  // Only a root is its own parent.
  if (identity_of((*opened)->open_parent()) == target) return refuse("the root of a file system");
  if (home && same_directory(*home, landing)) return refuse("the home directory");
  // Up from the working directory to the root: no directory on the way may be the target.
  Result<Directory> current = Directory::open(cwd);
  std::optional<FileIdentity> here = identity_of(current);
  while (here) {
    Result<Directory> up = current->open_parent();
    const std::optional<FileIdentity> above = identity_of(up);
    if (!above || above == here) break;
    if (above == target) return refuse("a directory that contains the current directory");
    current = std::move(up);
    here = above;
  }
  return {};
}

Result<ExaminedTarget> examine_target(const std::string& target_dir) {
  ExaminedTarget examined{.target_dir = target_dir, .landing = target_dir};
  Result<std::optional<Directory>> opened = Directory::open_existing(target_dir);
  if (!opened) return fail(std::move(opened.error()));
  if (!*opened) {
    examined.landing = landing_directory(target_dir);
    if (examined.landing != target_dir) opened = Directory::open_existing(examined.landing);
    if (!opened) return fail(std::move(opened.error()));
    if (!*opened) return examined;
  }
  Result<std::optional<DirEntry>> first = (*opened)->next();
  if (!first) return fail(std::move(first.error()));
  examined.state = *first ? TargetState::kNonEmpty : TargetState::kEmpty;
  examined.directory = std::move(*opened);
  return examined;
}

Result<Directory> prepare_target(ExaminedTarget& target, const std::function<void()>& waiting) {
  if (!target.directory) {
    Status made = create_directories(target.target_dir);
    if (!made) return fail(std::move(made.error()));
    // Made just now: a link in its place is not the directory anyone named.
    Result<Directory> opened = Directory::open(target.landing, FinalLink::kRefuse);
    if (!opened) return fail(std::move(opened.error()));
    target.directory = std::move(*opened);
  }
  Directory& dir = *target.directory;
  // Another run preparing the same directory waits here until it has written its project,
  // and then finds that project in the way.
  if (Status locked = dir.lock_exclusive(waiting); !locked) return fail(std::move(locked.error()));
  dir.rewind();
  Result<std::optional<DirEntry>> first = dir.next();
  if (!first) return fail(std::move(first.error()));
  if (*first) {
    if (!target.may_empty) return fail(directory_not_empty());
    dir.rewind();
    if (Status cleared = clear_open_directory(dir); !cleared)
      return fail(std::move(cleared.error()));
  }
  Directory ready = std::move(dir);
  target.directory.reset();
  return ready;
}

Status clear_directory(const std::string& dir) {
  Result<Directory> opened = Directory::open(dir);
  if (!opened) return fail(std::move(opened.error()));
  return clear_open_directory(*opened);
}

std::string overwrite_label(const std::string& target_dir, const std::string& cwd) {
  if (same_path(target_dir, cwd)) return "Current";
  const std::vector<std::string_view> parts = named_components(target_dir);
  if (!parts.empty() && parts.back() != "..") return std::string(parts.back());
  // A path ending in ".." names a directory only the file system can tell.
  Result<std::string> resolved = resolve_path(landing_directory(target_dir));
  if (resolved && same_path(*resolved, cwd)) return "Current";
  if (resolved) {
    const std::vector<std::string_view> real_parts = named_components(*resolved);
    if (!real_parts.empty()) return std::string(real_parts.back());
  }
  return "Parent";
}

}  // namespace kodra
