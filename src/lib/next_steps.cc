#include "lib/next_steps.h"

#include <string>

#include "base/palette.h"
#include "base/paths.h"
#include "lib/windows_cd_argument.h"
#include "deps/dependency.h"
#include "deps/report.h"

namespace kodra {
namespace {

// The project name as the `cd` line shows it, so that it can be pasted back into a shell.
std::string cd_argument(const std::string& name, HostSystem system) {
  // cmd and PowerShell quote and split differently; one form serves both.
  if (system == HostSystem::kWindows) return windows::cd_argument(name);
  // Only a space needs quoting for the usual shells' word splitting; the name is shown as
  // the user typed it.
  if (name.find(' ') == std::string::npos) return name;
  return '"' + name + '"';
}

}  // namespace

void print_next_steps(const Project& project, std::string_view cwd, const Sink& out,
                      ProbeRunner& runner, HostSystem system) {
  out("\nTemplate created!");
  bool missing = report_missing_dependencies(project.manager, project.ui_template,
                                             project.framework_version, out, runner, system);

  std::string text;
  if (missing) {
    text += "Make sure you have installed the prerequisites for your OS: ";
    text += palette::paint({palette::kBlue, palette::kBold},
                           prerequisites_page(project.framework_version));
    text += ", then run:\n";
  } else {
    text += " To get started run:\n";
  }

  if (!same_path(project.target_dir, cwd, system)) {
    text += "  cd " + cd_argument(project.project_name, system) + "\n";
  }
  if (std::optional<std::string_view> install = project.manager.install_command()) {
    text += "  ";
    text += *install;
    text += '\n';
  }

  const std::string run = std::string(project.manager.run_command());
  if (project.framework_version == FrameworkVersion::kV2) {
    text += "  " + run + " kodra android init\n";
    text += "\n";
    text += "For Desktop development, run:\n";
    text += "  " + run + " kodra dev\n";
    text += "\n";
    text += "For Android development, run:\n";
    text += "  " + run + " kodra android dev\n";
    text += "\n";
  } else {
    text += "  " + run + " kodra dev\n";
    text += "\n";
  }
  out(text);
}

}  // namespace kodra
