// Whether the prompts on standard error are coloured. The decision is a pure function of
// whether standard error is a terminal and of four environment variables; the process makes
// it once, on first use, and keeps it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/host_system.h"

namespace kodra {

// The raw value of an environment variable, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// This process's environment, as UTF-8 (base/environment.h); a value that is no Unicode
// text stays invalid UTF-8.
EnvLookup process_env();

// On when `stderr_is_terminal`, NO_COLOR is not set (even empty counts as set), TERM is not
// "dumb", and CLICOLOR is not "0"; on whenever CLICOLOR_FORCE is set and not "0". A value
// that is not valid UTF-8 counts as not set. What an unset TERM says depends on `system`
// (SystemRules::colour_without_term): on Windows only "dumb" turns colour off.
bool decide_prompt_colors(bool stderr_is_terminal, const EnvLookup& env, HostSystem system);

// The decision for this process, taken on the first call.
bool prompt_colors_enabled();

}  // namespace kodra
