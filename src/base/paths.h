// Path texts taken apart and compared component by component: "/a//b/./c/" and "/a/b/c"
// are the same path, while ".." is never resolved. Nothing here touches the file system,
// except that same_path asks the volume of its second path how names compare there where
// the system leaves that to each volume (macOS; base/host_system.h).
//
// Each rule follows the system it is asked for (this one by default). On Linux and macOS only
// "/" separates, and a path that starts with one is absolute; Linux compares names byte for
// byte, macOS as the volume does (APFS ignores case by default). On Windows "\" and "/" both
// separate, a path starts with a root that says where it is anchored, and names compare
// without regard to the case of ASCII letters, as its file systems compare them:
//   "C:\" (a drive's root), "\\server\share\" (a share; "\\?\C:\" reads as one too),
//   "\" (the current drive's root), "C:" (drive C's current directory), or none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/host_system.h"

namespace kodra {

bool is_path_separator(char c, HostSystem system = host_system());

// The root that `path` starts with ("/" or nothing on Linux and macOS; see above for
// Windows), as written in `path`.
std::string_view path_root(std::string_view path, HostSystem system = host_system());

// The parts of `path` after its root that name something, in order: empty parts (from a
// doubled or trailing separator) and "." are left out, ".." is kept.
std::vector<std::string_view> named_components(std::string_view path,
                                               HostSystem system = host_system());

// True when both paths have the same root and the same components, their names compared as
// the volume that holds `b` (an existing directory) compares them. Repeated separators, a
// trailing separator and "." components after the first are ignored; a leading "." counts.
bool same_path(std::string_view a, std::string_view b, HostSystem system = host_system());

// `name` below `cwd`; an absolute `name` replaces `cwd`. An empty `name` gives `cwd` with a
// trailing separator. On Windows a `name` rooted at "\" stays on the drive or share of `cwd`,
// and "C:name" joins `cwd` when that is on drive C, and is left to the system otherwise.
std::string join_path(std::string_view cwd, std::string_view name,
                      HostSystem system = host_system());

// Appends the component `part` to `path`, with a separator ("/"; "\" on Windows) unless
// `path` is empty, ends in one, or is a Windows drive without its root ("C:").
void append_component(std::string& path, std::string_view part, HostSystem system = host_system());

// The name of the directory that `path` leads to, as tools that take an output directory
// name a project after it: the last component once "." components are dropped and each ".."
// has removed the component before it. Empty for a root and for a relative path that leads
// no deeper than where it starts.
std::string directory_name(std::string_view path, HostSystem system = host_system());

}  // namespace kodra
