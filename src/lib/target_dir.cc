#include "lib/target_dir.h"

#include <vector>

#include "base/directory.h"
#include "base/paths.h"

namespace kodra {

namespace {

Status clear_entries(Directory& dir) {
  while (true) {
    Result<std::optional<DirEntry>> next = dir.next();
    if (!next) return fail(std::move(next.error()));
    if (!*next) return {};
    const DirEntry& entry = **next;
    bool is_dir = entry.kind == EntryKind::kDirectory;
    if (entry.kind == EntryKind::kUnknown) {
      Result<bool> queried = dir.is_directory(entry.name);
      if (!queried) return fail(std::move(queried.error()));
      is_dir = *queried;
    }
    if (is_dir && entry.name == ".git") continue;
    if (is_dir) {
      Result<std::optional<Directory>> child = dir.open_child(entry.name);
      if (!child) return fail(std::move(child.error()));
      // Replaced by a link or a file since it was listed: remove that instead of following.
      if (!*child) {
        Status removed = dir.remove_file(entry.name);
        if (!removed) return removed;
        continue;
      }
      // What is mounted there belongs to another file system, or is another view of one:
      // none of it is part of the directory being emptied.
      Result<bool> mounted = (*child)->is_mount_below(dir);
      if (!mounted) return fail(std::move(mounted.error()));
      if (*mounted) return fail(mount_point_error());
      Status cleared = clear_entries(**child);
      if (!cleared) return cleared;
      child->reset();
      Status removed = dir.remove_directory(entry.name);
      if (!removed) return removed;
    } else {
      Status removed = dir.remove_file(entry.name);
      if (!removed) return removed;
    }
  }
}

// Empties `dir`, the first directory of the walk, and waits until what was removed has gone:
// an entry that another program holds open may linger on Windows.
Status clear_open_directory(Directory& dir) {
  if (Status cleared = clear_entries(dir); !cleared) return cleared;
  return dir.wait_for_removals();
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
