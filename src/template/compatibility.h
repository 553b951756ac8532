// Whether a template may be generated with a package manager, and the message that says
// why not.
#pragma once

#include <vector>

#include "base/error.h"
#include "package_manager/package_manager.h"
#include "template/template.h"

namespace kodra {

// The managers, in member order, that accept `ui_template`.
std::vector<PackageManager> possible_managers(Template ui_template);

// Success when `manager` accepts `ui_template`; otherwise the error that names both and
// lists what each accepts, on lines indented to stand under the text of the error line.
Status require_compatible(Template ui_template, PackageManager manager);

}  // namespace kodra
