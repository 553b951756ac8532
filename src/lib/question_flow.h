// Settling the answers of a run, question by question: each answer comes from the command
// line when given, from its default under --yes or when only one answer is possible, and
// otherwise from a question. Nothing on disk changes here; the target directory is only
// examined, and what was found goes on to be prepared.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "base/error.h"
#include "lib/options.h"
#include "lib/prompter.h"
#include "lib/target_dir.h"
#include "package_manager/package_manager.h"
#include "template/project.h"

namespace kodra {

struct FlowContext {
  std::string cwd;                         // the current working directory
  std::optional<PackageManager> detected;  // the manager that started us, if known
  Prompter& prompter;
  std::optional<std::string> home = std::nullopt;  // the user's home directory, if known
};

// The settled answers, and the target directory as the overwrite check found it, with
// whether --force or the user's answer allows emptying what it holds.
struct SettledProject {
  Project project;
  ExaminedTarget target;
};

// The settled project, or why the run ends: an error (the incompatible template and manager
// among them, and on Windows a file that the template would name after the project that
// Windows cannot hold), the refused overwrite (kRefused) or Ctrl-C at a question
// (kInterrupted). Nothing is written either way.
Result<SettledProject> settle_project(const CommandLineOptions& options,
                                      const FlowContext& context);

}  // namespace kodra
