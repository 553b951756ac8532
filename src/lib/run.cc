#include "lib/run.h"

#include <variant>

#include "base/directory.h"
#include "base/environment.h"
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

// A name with a NUL byte would be cut short at the file system and name another file.
Status refuse_nul_bytes(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.find('\0') != std::string::npos) return fail("an argument contains a NUL byte");
  }
  return {};
}

// Parse, settle, prepare, render, tell what comes next: the whole run up to its ending. The
// text to print when the options ask for help or the version, nothing after a project was
// written, or the error that ends the run.
Result<std::optional<std::string>> create_project(std::vector<std::string> args,
                                                  std::string_view bin_name,
                                                  std::optional<PackageManager> detected) {
  if (Status refused = refuse_nul_bytes(args); !refused) return fail(std::move(refused.error()));
  auto parsed = parse_options(std::move(args), bin_name);
  if (!parsed) return fail(std::move(parsed.error()));
  if (auto* printout = std::get_if<Printout>(&*parsed)) return std::move(printout->text);
  const CommandLineOptions& options = std::get<CommandLineOptions>(*parsed);

  Result<std::string> cwd = current_directory();
  if (!cwd) return fail(std::move(cwd.error()));

  std::unique_ptr<Prompter> prompter = terminal_prompter();
  Result<SettledProject> settled = settle_project(options, FlowContext{*cwd, detected, *prompter, home_directory()});
  if (!settled) return fail(std::move(settled.error()));
  const Project& project = settled->project;

  {
    Result<Directory> prepared =
        prepare_target(settled->target, [] { write_stderr(kWaitingForAnotherRun); });
    if (!prepared) return fail(std::move(prepared.error()));
    Status rendered = render_project(project, *prepared);
    if (!rendered) return fail(std::move(rendered.error()));
  }
  SystemProbeRunner runner = SystemProbeRunner::from_environment();
  print_next_steps(project, *cwd, stdout_sink(), runner);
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
  // A signal's ending is underway (a hang-up, say, whose terminal the prompt then failed to
  // read): that ending is the one to see, not the failure it caused.
  if (ending.interrupted || ending_for_signal()) wait_for_interrupt_ending();
  write_stdout(ending.out);
  write_stderr(ending.err);
  end_with(ending.status);
}

void run(std::vector<std::string> args, std::optional<std::string> bin_name,
         std::optional<std::string> detected_manager) {
  install_interrupt_handler();
  std::optional<PackageManager> detected;
  if (detected_manager) {
    // A name that is no manager is as good as none.
    if (auto manager = PackageManager::parse(*detected_manager)) detected = *manager;
  }
  Result<std::optional<std::string>> outcome = create_project(
      std::move(args), bin_name ? std::string_view(*bin_name) : kDefaultBinName, detected);
  if (!outcome) finish(Ending::from(outcome.error()));
  if (*outcome) finish(Ending{.status = 0, .out = std::move(**outcome)});
  if (stdout_failure()) end_with(0);
  restore_output_modes();
}

}  // namespace kodra
