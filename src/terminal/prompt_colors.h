// Whether the prompts on standard error are coloured. The decision is a pure function of
// whether standard error is a terminal and of four environment variables; the process makes
// it once, on first use, and keeps it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kodra {

// The raw value of an environment variable, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// This process's environment, as UTF-8; a value that is no Unicode text stays invalid
// UTF-8 (on Windows, a lone surrogate comes as its three WTF-8 bytes).
EnvLookup process_env();

// What an unset TERM says. A POSIX terminal names itself in TERM, so without it no terminal
// is known to take colour; a Windows console sets no TERM and takes colour (the prompts turn
// on its virtual-terminal processing), so there only "dumb" turns colour off.
enum class TermRule {
  kMustBeSet,
  kMayBeUnset,
};

// This platform's rule.
TermRule platform_term_rule();

// On when `stderr_is_terminal`, NO_COLOR is not set (even empty counts as set), TERM is set
// (or may be unset by `term`) and not "dumb", and CLICOLOR is not "0"; on whenever
// CLICOLOR_FORCE is set and not "0". A value that is not valid UTF-8 counts as not set.
bool decide_prompt_colors(bool stderr_is_terminal, const EnvLookup& env,
                          TermRule term = TermRule::kMustBeSet);

// The decision for this process, taken on the first call.
bool prompt_colors_enabled();

}  // namespace kodra
