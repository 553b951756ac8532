// Whether a template may be generated with a package manager, and the message that says
// why not.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "package_manager/package_manager.h"
#include "template/template.h"

namespace kodra {

// The managers, in member order, that accept `ui_template`.
std::vector<PackageManager> possible_managers(Template ui_template);

// Nothing when `manager` accepts `ui_template`; otherwise the complete message for standard error.
std::optional<std::string> check_compatibility(Template ui_template, PackageManager manager);

}  // namespace kodra
