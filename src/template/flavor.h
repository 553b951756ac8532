// The language flavor of a template, and how a base template and a flavor combine.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "package_manager/package_manager.h"
#include "template/template.h"

namespace kodra {

enum class Flavor : std::uint8_t { kTypeScript, kJavaScript };

// The entry of the flavor question: "TypeScript" or "JavaScript".
std::string_view flavor_label(Flavor flavor);

// The flavors the flavor question offers for `base` under `manager`, in question order:
// both where `base` has a TypeScript twin that the manager accepts, otherwise none and no
// question is asked.
std::span<const Flavor> flavors(Template base, PackageManager manager);

// TypeScript gives the "-ts" member of `base`; JavaScript gives `base` itself.
Template apply_flavor(Template base, Flavor flavor);

}  // namespace kodra
