/*
 * Answers each registry lookup with nothing, without looking at its arguments.
 */
#include "base/registry.h"

namespace kodra {

std::optional<std::string> registry_string(RegistryView, std::string_view, std::string_view) {
  return std::nullopt;
}

}  // namespace kodra
