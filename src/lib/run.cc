#include "lib/run.h"

#include <expected>
#include <variant>

#include "base/directory.h"
#include "base/output.h"
#include "deps/probe_runner.h"
#include "lib/ending.h"
#include "lib/next_steps.h"
#include "lib/options.h"
#include "lib/question_flow.h"
#include "lib/target_dir.h"
#include "render/render.h"
#include "terminal/interrupt.h"

namespace kodra {
namespace {

using Outcome = std::expected<void, Ending>;

// Parse, settle, prepare, render, tell what comes next: the whole run up to its ending.
Outcome create_project(std::vector<std::string> args, std::string_view bin_name,
                       std::optional<PackageManager> detected) {
  auto parsed = parse_options(std::move(args), bin_name);
  if (!parsed) return std::unexpected(Ending::from(parsed.error()));
  if (auto* printout = std::get_if<Printout>(&*parsed)) {
    return std::unexpected(Ending{.status = 0, .out = std::move(printout->text)});
  }
  const CommandLineOptions& options = std::get<CommandLineOptions>(*parsed);

  Result<std::string> cwd = current_directory();
  if (!cwd) return std::unexpected(Ending::from(cwd.error()));

  std::unique_ptr<Prompter> prompter = terminal_prompter();
  auto settled = settle_project(options, FlowContext{*cwd, detected, *prompter});
  if (!settled) return std::unexpected(std::move(settled.error()));
  const Project& project = settled->project;

  {
    Result<std::optional<Directory>> prepared =
        prepare_target(settled->target, [] { write_stderr(kWaitingForAnotherRun); });
    if (!prepared) return std::unexpected(Ending::from(prepared.error()));
    // Entries appeared where nothing was to be emptied: the same refusal as for a directory
    // found full under --yes.
    if (!*prepared) {
      return std::unexpected(Ending{.status = 1, .err = std::string(kDirectoryNotEmptyCancelled)});
    }
    Status rendered = render_project(project, **prepared);
    if (!rendered) return std::unexpected(Ending::from(rendered.error()));
  }
  SystemProbeRunner runner = SystemProbeRunner::from_environment();
  print_next_steps(project, *cwd, stdout_sink(), runner);
  return {};
}

// A name with a NUL byte would be cut short at the file system and name another file.
std::optional<Ending> refuse_nul_bytes(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.find('\0') != std::string::npos) {
      return Ending::from(Error("an argument contains a NUL byte"));
    }
  }
  return std::nullopt;
}

// A lost closing message is a failed run: standard output that could not be written ends
// the process with status 1 and says why, or quietly when its reader has gone.
[[noreturn]] void end_with(int status) {
  if (const std::optional<OutputFailure> failure = stdout_failure()) {
    if (failure->reader_gone) end_process_for_broken_pipe();
    write_stderr(Ending::from(failure->reason.wrap("failed to write to standard output")).err);
    status = 1;
  }
  end_process(status);
}

}  // namespace

void finish(const Ending& ending) {
  if (ending.interrupted) wait_for_interrupt_ending();
  write_stdout(ending.out);
  write_stderr(ending.err);
  end_with(ending.status);
}

void run(std::vector<std::string> args, std::optional<std::string> bin_name,
         std::optional<std::string> detected_manager) {
  install_interrupt_handler();
  if (std::optional<Ending> refused = refuse_nul_bytes(args)) finish(*refused);
  std::optional<PackageManager> detected;
  if (detected_manager) {
    // A name that is no manager is as good as none.
    if (auto manager = PackageManager::parse(*detected_manager)) detected = *manager;
  }
  Outcome outcome = create_project(
      std::move(args), bin_name ? std::string_view(*bin_name) : kDefaultBinName, detected);
  if (!outcome) finish(outcome.error());
  if (stdout_failure()) end_with(0);
  restore_output_modes();
}

}  // namespace kodra
