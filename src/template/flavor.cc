/*
 * Offers both flavors or none, depending on whether the base has a TypeScript twin that the
 * manager's language accepts, and turns a chosen flavor back into a template.
 */
#include "template/flavor.h"

namespace kodra {
namespace {
// flavors() returns a view of this array, so it needs static storage.
constexpr Flavor kBoth[] = {Flavor::kTypeScript, Flavor::kJavaScript};
}  // namespace

std::string_view flavor_label(Flavor flavor) {
  return flavor == Flavor::kTypeScript ? "TypeScript" : "JavaScript";
}

std::span<const Flavor> flavors(Template base, PackageManager manager) {
  const std::optional<Template> twin = base.typescript_twin();
  if (twin && twin->accepted_by(manager.language())) return kBoth;
  return {};
}

Template apply_flavor(Template base, Flavor flavor) {
  if (flavor == Flavor::kJavaScript) return base;
  // A base without a twin comes back unchanged.
  return base.typescript_twin().value_or(base);
}

}  // namespace kodra
