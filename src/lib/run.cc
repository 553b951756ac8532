#include "lib/run.h"

#include <expected>
#include <variant>

#include "deps/probe_runner.h"
#include "lib/cwd.h"
#include "lib/ending.h"
#include "lib/next_steps.h"
#include "lib/options.h"
#include "lib/output.h"
#include "lib/question_flow.h"
#include "lib/target_dir.h"
#include "terminal/interrupt.h"

namespace kodra {
namespace {

using Outcome = std::expected<void, Ending>;

Outcome body(std::vector<std::string> args, std::string_view bin_name,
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
  auto project = settle_project(options, FlowContext{*cwd, detected, *prompter});
  if (!project) return std::unexpected(std::move(project.error()));

  if (Status prepared = prepare_target(project->target_dir); !prepared) {
    return std::unexpected(Ending::from(prepared.error()));
  }
  if (Status rendered = project->template_.render(*project); !rendered) {
    return std::unexpected(Ending::from(rendered.error()));
  }
  SystemProbeRunner runner = SystemProbeRunner::from_environment();
  print_next_steps(*project, *cwd, stdout_sink(), runner);
  return {};
}

}  // namespace

void finish(const Ending& ending) {
  if (ending.interrupted) wait_for_interrupt_ending();
  write_stdout(ending.out);
  write_stderr(ending.err);
  end_process(ending.status);
}

void run(std::vector<std::string> args, std::optional<std::string> bin_name,
         std::optional<std::string> detected_manager) {
  install_interrupt_handler();
  std::optional<PackageManager> detected;
  if (detected_manager) {
    // A name that is no manager is as good as none.
    if (auto manager = PackageManager::parse(*detected_manager)) detected = *manager;
  }
  Outcome outcome =
      body(std::move(args), bin_name ? std::string_view(*bin_name) : kDefaultBinName, detected);
  if (!outcome) finish(outcome.error());
}

}  // namespace kodra
