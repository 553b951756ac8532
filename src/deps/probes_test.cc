/*
 * Runs the probes for plain commands, the framework CLI and the wasm32 target against fake
 * programs, checking the verdict and usually also which programs were started. The programs are
 * placed by FakeTools and found through a SystemProbeRunner, so process starting, exit codes and
 * captured output all take part.
 */
#include "deps/probes.h"

#include <gtest/gtest.h>

#include "testing/probe_runner_testing.h"

namespace kodra {
namespace {

using testing::Answer;
using testing::FakeTools;
using Calls = std::vector<std::string>;

TEST(CommandSucceedsTest, OnlyAZeroExitCounts) {
  FakeTools tools;
  tools.add("ok", {0, ""});
  tools.add("fails", {1, "ok anyway\n"});
  SystemProbeRunner runner = probe_runner(tools);
  EXPECT_TRUE(command_succeeds(runner, "ok", "-V"));
  EXPECT_FALSE(command_succeeds(runner, "fails", "-V"));
  EXPECT_FALSE(command_succeeds(runner, "absent", "-V"));
  // The absent program leaves no entry, because only a program that really starts can log its
  // call.
  EXPECT_EQ(tools.calls(), (Calls{"ok -V", "fails -V"}));
}

TEST(CommandSucceedsTest, AHangingToolCountsAsAbsent) {
  FakeTools tools;
  tools.add_hanging("hangs");
  // Replaces the default limit of 60 seconds, which the test would otherwise have to wait out.
  SystemProbeRunner runner = probe_runner(tools, std::chrono::milliseconds(200));
  EXPECT_FALSE(command_succeeds(runner, "hangs", "-V"));
}

// cargo answers `-V` and, when given, `kodra -V` with the subcommand's answer.
void add_cargo(FakeTools& tools, const Answer& subcommand) {
  // The map is keyed by the first argument; other calls, such as `cargo -V`, get the plain
  // success.
  tools.add("cargo", {{"kodra", subcommand}}, {0, ""});
}

TEST(FrameworkCliMatchesTest, JudgesTheToolThatRan) {
  // One combination of cargo and a separate `kodra` program. `calls` shows which of them was
  // asked, which the verdict alone cannot tell.
  struct Case {
    const char* what;
    std::optional<Answer> cargo_subcommand;  // nothing: no cargo on the path
    std::optional<Answer> kodra;             // nothing: no kodra program
    FrameworkVersion version;
    bool matches;
    Calls calls;
  };
  // The digit must directly follow the first space: "kodra cli 2.1.0" leaves "cli 2.1.0" and
  // fails. Invalid bytes before the space do no harm, as long as replacing them keeps the space,
  // but one right after it hides the digit. That literal is split because "\xff2" would be read as
  // a single, longer hex escape.
  const Case cases[] = {
      {"subcommand v2",
       Answer{0, "kodra-cli 2.1.0\n"},
       std::nullopt,
       FrameworkVersion::kV2,
       true,
       {"cargo kodra -V"}},
      {"subcommand v2 asked for v1",
       Answer{0, "kodra-cli 2.1.0\n"},
       std::nullopt,
       FrameworkVersion::kV1,
       false,
       {"cargo kodra -V"}},
      {"subcommand v1",
       Answer{0, "kodra-cli 1.6.3\n"},
       std::nullopt,
       FrameworkVersion::kV1,
       true,
       {"cargo kodra -V"}},
      {"subcommand missing, program present",
       Answer{101, "kodra-cli 2.1.0\n"},
       Answer{0, "kodra-cli 2.1.0\n"},
       FrameworkVersion::kV2,
       false,
       {"cargo kodra -V"}},
      {"no cargo, program matches",
       std::nullopt,
       Answer{0, "kodra-cli 2.0.0\n"},
       FrameworkVersion::kV2,
       true,
       {"kodra -V"}},
      {"no cargo, program fails",
       std::nullopt,
       Answer{1, "kodra-cli 2.0.0\n"},
       FrameworkVersion::kV2,
       false,
       {"kodra -V"}},
      {"neither", std::nullopt, std::nullopt, FrameworkVersion::kV2, false, {}},
      {"no space",
       Answer{0, "kodra-cli-2.1.0\n"},
       std::nullopt,
       FrameworkVersion::kV2,
       false,
       {"cargo kodra -V"}},
      {"empty output",
       Answer{0, ""},
       std::nullopt,
       FrameworkVersion::kV2,
       false,
       {"cargo kodra -V"}},
      {"only the first space counts",
       Answer{0, "kodra cli 2.1.0\n"},
       std::nullopt,
       FrameworkVersion::kV2,
       false,
       {"cargo kodra -V"}},
      {"invalid utf-8 before the space",
       Answer{0, "\xff\xc3 2.0.0\n"},
       std::nullopt,
       FrameworkVersion::kV2,
       true,
       {"cargo kodra -V"}},
      {"invalid utf-8 after the space",
       Answer{0,
              "kodra-cli \xff"
              "2.0\n"},
       std::nullopt,
       FrameworkVersion::kV2,
       false,
       {"cargo kodra -V"}},
  };
  for (const Case& c : cases) {
    FakeTools tools;
    if (c.cargo_subcommand) add_cargo(tools, *c.cargo_subcommand);
    if (c.kodra) tools.add("kodra", *c.kodra);
    SystemProbeRunner runner = probe_runner(tools);
    EXPECT_EQ(framework_cli_matches(runner, c.version), c.matches) << c.what;
    EXPECT_EQ(tools.calls(), c.calls) << c.what;
  }
}

// The exit status is ignored here, unlike in the other probes of this test file: a listing with
// status 1 still counts, while the same text on standard error doesn't.
TEST(Wasm32TargetInstalledTest, JudgesByStandardOutputOnly) {
  struct Case {
    const char* what;
    std::optional<Answer> rustup;  // nothing: no rustup
    bool installed;
  };
  // "wasm32-wasip1" shows that the full target name is needed, not just its architecture. The
  // octal escapes end after three digits, so the "w" that follows stays a letter of its own.
  const Case cases[] = {
      {"listed", Answer{0, "x86_64-unknown-linux-gnu\nwasm32-unknown-unknown\n"}, true},
      {"listed, failing status", Answer{1, "wasm32-unknown-unknown\n"}, true},
      {"listed inside invalid utf-8", Answer{0, "\377wasm32-unknown-unknown\377"}, true},
      {"other targets", Answer{0, "x86_64-unknown-linux-gnu\nwasm32-wasip1\n"}, false},
      {"only on standard error", Answer{0, "", "wasm32-unknown-unknown\n"}, false},
      {"not startable", std::nullopt, false},
  };
  for (const Case& c : cases) {
    FakeTools tools;
    if (c.rustup) tools.add("rustup", *c.rustup);
    SystemProbeRunner runner = probe_runner(tools);
    EXPECT_EQ(wasm32_target_installed(runner), c.installed) << c.what;
    // Without rustup nothing starts, and no other program is tried in its place.
    EXPECT_EQ(tools.calls(), c.rustup ? Calls{"rustup target list --installed"} : Calls{})
        << c.what;
  }
}

}  // namespace
}  // namespace kodra
