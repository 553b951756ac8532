#include "template/flavor.h"

namespace kodra {
namespace {
constexpr Flavor kBoth[] = {Flavor::kTypeScript, Flavor::kJavaScript};
}  // namespace

std::string_view display(Flavor flavor) {
  return flavor == Flavor::kTypeScript ? "TypeScript" : "JavaScript";
}

std::span<const Flavor> flavors(Template base, PackageManager manager) {
  switch (base) {
    case Template::kVue:
    case Template::kSvelte:
    case Template::kReact:
    case Template::kSolid:
    case Template::kPreact:
      return kBoth;
    case Template::kVanilla:
      if (manager == PackageManager::kCargo || manager == PackageManager::kDotnet) return {};
      return kBoth;
    default:
      return {};
  }
}

Template apply_flavor(Template base, Flavor flavor) {
  if (flavor == Flavor::kJavaScript) return base;
  switch (base) {
    case Template::kVanilla: return Template::kVanillaTs;
    case Template::kVue: return Template::kVueTs;
    case Template::kSvelte: return Template::kSvelteTs;
    case Template::kReact: return Template::kReactTs;
    case Template::kSolid: return Template::kSolidTs;
    case Template::kPreact: return Template::kPreactTs;
    default: return base;
  }
}

}  // namespace kodra
