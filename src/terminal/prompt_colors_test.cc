/*
 * Runs the colour decision over tables of made-up environments, so the process's real variables
 * and standard error play no part. Each row gives the terminal flag, the variables and the
 * expected answer. One table is checked for Linux and macOS alike, the other for Windows, where an
 * unset TERM leads to the opposite result.
 */
#include "terminal/prompt_colors.h"

#include <gtest/gtest.h>

#include <map>

namespace kodra {
namespace {

using Vars = std::map<std::string, std::string>;

EnvLookup env_of(Vars vars) {
  // Captures the map by copy, since the parameter is gone by the time the returned lookup is
  // called.
  return [vars](std::string_view name) -> std::optional<std::string> {
    auto found = vars.find(std::string(name));
    if (found == vars.end()) return std::nullopt;
    return found->second;
  };
}

std::string described(bool terminal, const Vars& env) {
  std::string out = terminal ? "terminal" : "no terminal";
  for (const auto& [name, value] : env) out += " " + name + "=" + value;
  return out;
}

TEST(PromptColorsTest, DecisionOverEnvironments) {
  // Several rows pin the order of the checks. In the last, TERM, NO_COLOR and CLICOLOR would each
  // turn colour off, but CLICOLOR_FORCE=yes returns before they are read.
  struct {
    bool terminal;
    std::map<std::string, std::string> env;
    bool expected;
  } cases[] = {
      {true, {{"TERM", "xterm-256color"}}, true},
      {false, {{"TERM", "xterm-256color"}}, false},
      {true, {}, false},  // TERM unset
      {true, {{"TERM", "dumb"}}, false},
      {true, {{"TERM", ""}}, true},
      {true, {{"TERM", "xterm"}, {"NO_COLOR", ""}}, false},
      {true, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, false},
      {true, {{"TERM", "xterm"}, {"NO_COLOR", "\xff"}}, true},  // not UTF-8: as if unset
      {true, {{"TERM", "xterm"}, {"CLICOLOR", "0"}}, false},
      {true, {{"TERM", "xterm"}, {"CLICOLOR", "1"}}, true},
      {true, {{"TERM", "xterm"}, {"CLICOLOR", ""}}, true},
      {true, {{"TERM", "\xc3"}}, false},
      {false, {{"CLICOLOR_FORCE", "1"}}, true},
      {false, {{"CLICOLOR_FORCE", ""}}, true},
      {false, {{"CLICOLOR_FORCE", "0"}}, false},
      {false, {{"CLICOLOR_FORCE", "\xff"}}, false},
      {true, {{"TERM", "xterm"}, {"CLICOLOR_FORCE", "0"}}, true},
      {true,
       {{"TERM", "dumb"}, {"NO_COLOR", ""}, {"CLICOLOR", "0"}, {"CLICOLOR_FORCE", "yes"}},
       true},
  };
  for (HostSystem system : {HostSystem::kLinux, HostSystem::kMacOS}) {
    for (const auto& c : cases) {
      EXPECT_EQ(decide_prompt_colors(c.terminal, env_of(c.env), system), c.expected)
          << described(c.terminal, c.env);
    }
  }
}

TEST(PromptColorsTest, ConsolesWithoutTermStillTakeColour) {
  struct {
    bool terminal;
    Vars env;
    bool expected;
  } cases[] = {
      {true, {}, true},
      {true, {{"TERM", "\xc3"}}, true},  // not UTF-8: as if unset
      {true, {{"TERM", "dumb"}}, false},
      {true, {{"TERM", "xterm-256color"}}, true},
      {false, {}, false},
      {true, {{"NO_COLOR", ""}}, false},
      {true, {{"CLICOLOR", "0"}}, false},
      {false, {{"CLICOLOR_FORCE", "1"}}, true},
  };
  // A TERM of "\xc3" gives colour here and none in the table above: being invalid it reads as
  // unset, which leaves the choice to the system's rule.
  for (const auto& c : cases) {
    EXPECT_EQ(decide_prompt_colors(c.terminal, env_of(c.env), HostSystem::kWindows), c.expected)
        << described(c.terminal, c.env);
  }
}

}  // namespace
}  // namespace kodra
