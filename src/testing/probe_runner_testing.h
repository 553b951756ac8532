// The probe runner of tests: one that finds programs only among a FakeTools directory's.
#pragma once

#include <chrono>

#include "testing/fake_tools_testing.h"
#include "deps/probe_runner.h"

namespace kodra::testing {

inline SystemProbeRunner probe_runner(
    const FakeTools& tools, std::chrono::milliseconds time_limit = std::chrono::seconds(20)) {
  return SystemProbeRunner(tools.bin_dir(), time_limit);
}

}  // namespace kodra::testing
