// The directory a project is written into: what is there already, making it ready (created
// with its parents, or emptied while every directory named ".git" is kept with its content),
// and the label the overwrite question shows. Nothing here asks or ends the process; the
// question flow decides that. Removal never follows a symbolic link out of the directory.
#pragma once

#include <string>
#include <string_view>

#include "lib/error.h"

namespace kodra {

inline constexpr std::string_view kDirectoryNotEmptyCancelled =
    "\x1b[1m\x1b[31m✘\x1b[0m Directory is not empty, Operation Cancelled\n";

enum class TargetState { kAbsent, kEmpty, kNonEmpty };

// Absent when the path (links followed) cannot be queried; the system's error when it exists
// but cannot be listed (a regular file gives "Not a directory (os error 20)"); non-empty when
// the listing yields any entry, even one that cannot be read.
Result<TargetState> examine_target(const std::string& target_dir);

// Creates a missing `target_dir` with its parents (a failure there is left for the first
// write to report), or empties an existing one with clear_directory.
Status prepare_target(const std::string& target_dir);

// Empties `dir` entry by entry in listing order: directories named ".git" stay with their
// content, other directories are emptied and removed, everything else (links included) is
// unlinked. Stops at the first failure and returns it; what was removed stays removed.
Status clear_directory(const std::string& dir);

// The name the overwrite question starts with: "Current" for the current directory,
// otherwise the last component of `target_dir`.
std::string overwrite_label(const std::string& target_dir, const std::string& cwd);

}  // namespace kodra
