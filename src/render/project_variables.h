// The values a render hands to lte: the names derived from the project, and the two
// variable maps, one for the manifest's four text values and one for every ".lte" file and
// every name written from the skeleton and the template directory. Pure.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "render/lte.h"
#include "render/manifest.h"
#include "template/project.h"

namespace kodra {

// `package_name` with every "-" and every character beyond ASCII replaced by "_", followed by
// "_lib": the name of the native side's library, which Rust takes only as an ASCII identifier.
std::string lib_name(std::string_view package_name);

// `project_name` with its first character and the character after each "-" or "_"
// upper-cased (ASCII letters only) and those separators dropped. The first character and a
// character right after a dropped separator are kept even when they are separators.
std::string project_name_pascal_case(std::string_view project_name);

// The variables of the manifest's four text values.
lte::Variables manifest_variables(const Project& project);

// The variables of every ".lte" file and of every name written from the skeleton and the
// template directory: the project's names, the manifest's values rendered with
// manifest_variables, and the shared stylesheet as `styles`. Fails with the first
// manifest value that does not render.
Result<lte::Variables> template_variables(const Project& project, const Manifest& manifest,
                                          std::string_view styles);

}  // namespace kodra
