/*
 * Looks variables up with getenv, copying each value into a string, and answers that TERM must be
 * set here.
 */
#include <cstdlib>

#include "terminal/prompt_colors.h"

namespace kodra {

EnvLookup process_env() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

TermRule platform_term_rule() { return TermRule::kMustBeSet; }

}  // namespace kodra
