// Where tool probes start their programs. The system runner starts real processes through
// run_process, searching the PATH it was given; tests may hand the probes any runner.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "base/process.h"

namespace kodra {

class ProbeRunner {
 public:
  virtual ~ProbeRunner() = default;
  virtual ProcessOutcome run(std::string_view program, std::span<const std::string_view> args) = 0;
};

class SystemProbeRunner final : public ProbeRunner {
 public:
  // A tool that has not ended after this long is killed and counts as absent.
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{60'000};

  explicit SystemProbeRunner(std::string search_path,
                             std::chrono::milliseconds time_limit = kDefaultTimeLimit)
      : search_path_(std::move(search_path)), time_limit_(time_limit) {}

  // Searches the PATH of this process (as execvp does, "/bin:/usr/bin" when it is unset).
  static SystemProbeRunner from_environment();

  ProcessOutcome run(std::string_view program, std::span<const std::string_view> args) override {
    return run_process(program, args, search_path_, time_limit_);
  }

 private:
  std::string search_path_;
  std::chrono::milliseconds time_limit_;
};

}  // namespace kodra
