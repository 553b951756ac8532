// Where tool probes start their programs and read what the system records of its
// installations. The system runner starts real processes through run_process, searching
// the PATH it was given, and reads the registry, the environment and the file system of
// this process; tests may hand the probes any runner.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/directory.h"
#include "base/environment.h"
#include "base/process.h"
#include "base/registry.h"

namespace kodra {

class ProbeRunner {
 public:
  virtual ~ProbeRunner() = default;
  virtual ProcessOutcome run(std::string_view program, std::span<const std::string_view> args) = 0;
  // Whether run would find `program` to start; nothing is started.
  virtual bool can_start(std::string_view program) = 0;
  // A string value of the registry (base/registry.h); never anything off Windows.
  virtual std::optional<std::string> registry_string(RegistryView view, std::string_view key,
                                                     std::string_view name) = 0;
  // A variable of the environment that the programs run in.
  virtual std::optional<std::string> environment_variable(const std::string& name) = 0;
  // Whether a directory can be opened at `path`, as a tool named it.
  virtual bool is_directory(const std::string& path) = 0;
};

class SystemProbeRunner final : public ProbeRunner {
 public:
  // A tool that has not ended after this long is killed and counts as absent.
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{60'000};

  explicit SystemProbeRunner(std::string search_path,
                             std::chrono::milliseconds time_limit = kDefaultTimeLimit)
      : search_path_(std::move(search_path)), time_limit_(time_limit) {}

  // Searches the PATH of this process (search_path_of_this_process: as execvp does,
  // "/bin:/usr/bin" when it is unset; on Windows nothing then).
  static SystemProbeRunner from_environment();

  ProcessOutcome run(std::string_view program, std::span<const std::string_view> args) override {
    return run_process(program, args, search_path_, time_limit_);
  }
  bool can_start(std::string_view program) override {
    return kodra::can_start(program, search_path_);
  }
  std::optional<std::string> registry_string(RegistryView view, std::string_view key,
                                             std::string_view name) override {
    return kodra::registry_string(view, key, name);
  }
  std::optional<std::string> environment_variable(const std::string& name) override {
    return kodra::environment_variable(name);
  }
  bool is_directory(const std::string& path) override { return Directory::open(path).has_value(); }

 private:
  std::string search_path_;
  std::chrono::milliseconds time_limit_;
};

}  // namespace kodra
