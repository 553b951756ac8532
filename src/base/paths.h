// Path texts taken apart and compared component by component, without touching the file
// system: "/a//b/./c/" and "/a/b/c" are the same path, while ".." is never resolved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kodra {

// The "/"-separated parts of `path` that name something, in order: empty parts (from a
// leading, doubled or trailing "/") and "." are left out, ".." is kept.
std::vector<std::string_view> named_components(std::string_view path);

// True when both paths have the same components. Repeated separators, a trailing separator
// and "." components after the first are ignored; a leading "/" or a leading "." counts.
bool same_path(std::string_view a, std::string_view b);

// `name` below `cwd`; an absolute `name` replaces `cwd`. An empty `name` gives `cwd` with a
// trailing separator.
std::string join_path(std::string_view cwd, std::string_view name);

// The name of the directory that `path` leads to, as tools that take an output directory
// name a project after it: the last component once "." components are dropped and each ".."
// has removed the component before it. Empty for the root and for a relative path that
// leads no deeper than where it starts.
std::string directory_name(std::string_view path);

}  // namespace kodra
