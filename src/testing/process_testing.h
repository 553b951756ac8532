// Running a fake tool through the real process runner (base/process.h), and reading how it
// ended, for the process runner's tests on every platform.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string_view>
#include <variant>

#include "base/process.h"
#include "testing/fake_tools_testing.h"

namespace kodra::testing {

// Longer than any fake takes on a loaded machine.
inline constexpr std::chrono::milliseconds kGenerousLimit{20'000};

// `program` found among the fakes of `tools` alone and run with `args`.
inline ProcessOutcome run_fake(const FakeTools& tools, std::string_view program,
                               std::span<const std::string_view> args = {},
                               std::chrono::milliseconds limit = kGenerousLimit) {
  return run_process(program, args, tools.bin_dir(), limit);
}

// The outcome as Exited; a failure of the test (and an empty Exited) when it is none.
inline Exited expect_exited(const ProcessOutcome& outcome) {
  const Exited* exited = std::get_if<Exited>(&outcome);
  EXPECT_NE(exited, nullptr) << "outcome index " << outcome.index();
  return exited != nullptr ? *exited : Exited{};
}

}  // namespace kodra::testing
