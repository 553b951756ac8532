/*
 * Decides on prompt colour by running through the variables in order of precedence, where the
 * first that settles the matter returns. The process-wide answer is computed once and then shared.
 */
#include "terminal/prompt_colors.h"

#include <mutex>

#include "base/environment.h"
#include "base/utf8.h"
#include "terminal/tty.h"

namespace kodra {
namespace {

std::optional<std::string> valid_value(const EnvLookup& env, std::string_view name) {
  std::optional<std::string> value = env(name);
  if (value && !check_utf8(*value).valid) return std::nullopt;
  return value;
}

}  // namespace

EnvLookup process_env() {
  return [](std::string_view name) { return environment_variable(std::string(name)); };
}

bool decide_prompt_colors(bool stderr_is_terminal, const EnvLookup& env, HostSystem system) {
  std::optional<std::string> force = valid_value(env, "CLICOLOR_FORCE");
  // Comes before the terminal check and NO_COLOR because it overrides both; an empty value forces
  // colour too.
  if (force && *force != "0") return true;
  if (!stderr_is_terminal) return false;
  if (valid_value(env, "NO_COLOR")) return false;
  std::optional<std::string> term = valid_value(env, "TERM");
  // A TERM that is set, even to nothing, blocks colour only as "dumb"; the system's rule is asked
  // only without one.
  if (term ? *term == "dumb" : !system_rules(system).colour_without_term) return false;
  std::optional<std::string> clicolor = valid_value(env, "CLICOLOR");
  return !clicolor || *clicolor != "0";
}

bool prompt_colors_enabled() {
  static std::once_flag once;
  static bool enabled = false;
  std::call_once(once, [] {
    enabled =
        decide_prompt_colors(tty::is_terminal(tty::standard_error()), process_env(), host_system());
  });
  return enabled;
}

}  // namespace kodra
