// The rules for the names a project is given: whether a text is an acceptable package name,
// the package name suggested for a project name, and the default application identifier.
// Pure functions over UTF-8 text; malformed bytes count as characters that are neither
// letters nor digits and pass through the derivation unchanged. Only the rule for the file
// names that rendering derives reads the templates, from the embedded store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/host_system.h"
#include "render/embedded_assets.h"
#include "template/project.h"

namespace kodra {

inline constexpr std::string_view kPackageNameRejection =
    "Package name should only include lowercase alphanumeric character and hyphens \"-\" and "
    "doesn't start with numbers";

// Not empty, not starting with an ASCII digit, made only of alphabetic or numeric
// characters, "-" and "_", and holding no upper-case character; and, since the name is also
// the Cargo package's, one that cargo takes: a letter (XID_Start) or "_" first, then letters,
// digits (XID_Continue), "-" and "_".
bool is_valid_package_name(std::string_view name);

// The suggestion for a project name; it is not guaranteed to pass is_valid_package_name.
std::string derive_package_name(std::string_view project_name);

// "com." + package name + ".app".
std::string default_identifier(std::string_view package_name);

// The names end up inside JSON and TOML strings, a C# source and the closing `cd` line, none
// of which can hold a double quote, a backslash or a control character (U+0000 to U+001F and
// U+007F) as they stand. Success when `value` can be written as it is; otherwise the error
// for the first such character, which names the value as `what` ("Project name").
Status writable_text(std::string_view what, std::string_view value);

// The same for the project name, which is also the path of the target directory and is
// written into no file as it stands (only names derived from its components are). On
// Windows a "\" in it separates components, as "/" does everywhere, and is no character to
// refuse; what Windows cannot hold in a path is refused there (lib/windows_names.h).
Status writable_project_name(std::string_view what, std::string_view value,
                             HostSystem system = host_system());

// The same for the names of the files that the render derives from the project's answers
// (the .NET project file is named after the project): success when the system can hold
// them all; on Windows otherwise the error for the first it cannot hold, which names that
// file and the project name as `what`. Fails as the render would where a name does not
// render. Looks at nothing on Linux, which holds every name that reaches it.
Status writable_derived_names(std::string_view what, const Project& project,
                              HostSystem system = host_system(),
                              const EmbeddedAssets& store = EmbeddedAssets::templates());

}  // namespace kodra
