/*
 * Checks, with scripts that kill themselves, that a tool ended by a signal counts as started but
 * failed.
 */
#include <gtest/gtest.h>

#include "deps/probes.h"
#include "testing/probe_runner_testing.h"

namespace kodra {
namespace {

using testing::FakeTools;
using Calls = std::vector<std::string>;

TEST(CommandSucceedsTest, AToolEndedBySignalFails) {
  FakeTools tools;
  tools.add_script("killed", "kill -KILL $$");
  SystemProbeRunner runner = probe_runner(tools);
  EXPECT_FALSE(command_succeeds(runner, "killed", "-V"));
  EXPECT_EQ(tools.calls(), Calls{"killed -V"});
}

// The `kodra` program would match v2, so a fallback would turn the result true; the single logged
// call shows that it was never started.
TEST(FrameworkCliMatchesTest, ACargoEndedBySignalDoesNotFallBack) {
  FakeTools tools;
  tools.add_script("cargo", "kill -TERM $$");
  tools.add("kodra", {0, "kodra-cli 2.1.0\n"});
  SystemProbeRunner runner = probe_runner(tools);
  EXPECT_FALSE(framework_cli_matches(runner, FrameworkVersion::kV2));
  EXPECT_EQ(tools.calls(), Calls{"cargo kodra -V"});
}

}  // namespace
}  // namespace kodra
