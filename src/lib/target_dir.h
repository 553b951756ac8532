// The directory a project is written into: what is there already, making it ready (created
// with its parents, or emptied while every directory named ".git" is kept with its content),
// and the label the overwrite question shows. Nothing here asks or ends the process; the
// question flow decides that. The directory is opened once, when it is examined, and that
// descriptor is what is emptied and written into later, so that consent given for what was
// examined is never spent on something else. Removal never follows a symbolic link out of
// the directory nor enters another mount.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/directory.h"
#include "base/error.h"

namespace kodra {

// The refusal to write into a directory that holds entries nobody agreed to have emptied:
// --yes without --force, a "no" to the overwrite question, or entries that appeared after
// the check.
inline Error directory_not_empty() {
  return Error("Directory is not empty, Operation Cancelled", ErrorKind::kRefused);
}

// Shown while another run holds the target's lock, until it lets go.
inline constexpr std::string_view kWaitingForAnotherRun =
    "Another run is writing into this directory; waiting for it to finish\xE2\x80\xA6\n";

enum class TargetState { kAbsent, kEmpty, kNonEmpty };

// What examine_target found, with the directory held open when there was one.
struct ExaminedTarget {
  std::string target_dir;
  std::string
      landing;  // where the files land: `target_dir` with a ".." past new directories applied
  TargetState state = TargetState::kAbsent;
  std::optional<Directory> directory;  // open unless kAbsent
  // Set by the caller when --force or the user's answer allows emptying the entries found.
  bool may_empty = false;
};

// Opens the directory that writing into `target_dir` lands in (a link given as the name
// itself is followed) and lists it: absent when nothing exists there, non-empty when the
// listing yields any entry. Any other failure is the system's error (a regular file gives
// ENOTDIR's), and so is a listing that cannot be read.
Result<ExaminedTarget> examine_target(const std::string& target_dir);

// Makes the examined directory ready and gives it back, locked against another run, to be
// written into: an absent one is created with its parents (without following a link in its
// own place) and opened, and one that holds entries is emptied with clear_directory's
// rules when `may_empty` is set. Fails with directory_not_empty(), nothing deleted, when it
// holds entries that nobody agreed to have emptied: it was found empty or absent, and
// something has appeared there since. While another run holds the lock, `waiting` is called
// once.
Result<Directory> prepare_target(ExaminedTarget& target, const std::function<void()>& waiting = {});

// Empties `dir` entry by entry in listing order: directories named ".git" stay with their
// content, other directories are emptied and removed, everything else (links included) is
// unlinked. A directory that is the root of another mount is neither entered nor removed:
// it fails with mount_point_error(). Stops at the first failure, a
// failed listing or status query included, and returns it; what was removed stays removed.
// Returns once what was removed has gone, or fails naming what another program keeps from
// going (Directory::wait_for_removals).
Status clear_directory(const std::string& dir);

// Refuses, before anything on disk is touched, a target that nobody means to have emptied:
// the root of the file system (on Windows a drive's or a share's root), the home directory
// `home`, or a directory that holds `cwd`; `cwd` itself is a fine target. What counts is
// the directory that `target_dir` lands in (landing_directory), found by identity, so that
// links and other spellings lead to the same answer. A target that does not exist, or
// cannot be opened to be asked, is left to examine_target.
Status refuse_unsafe_target(const std::string& target_dir, const std::string& cwd,
                            const std::optional<std::string>& home);

// The directory that writing into `target_dir` ends up in once its missing directories are
// made. A ".." after a directory that does not exist yet climbs back out of the one that
// will be made for it, so "new/.." lands in an existing directory that must be examined.
// Relative paths stay relative ("." when nothing is left).
std::string landing_directory(const std::string& target_dir);

// The name the overwrite question starts with: "Current" for the current directory,
// otherwise the last component of `target_dir`.
std::string overwrite_label(const std::string& target_dir, const std::string& cwd);

}  // namespace kodra
