#include "lib/next_steps.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/directory.h"
#include "base/palette.h"
#include "base/paths.h"
#include "deps/dependency.h"
#include "deps/report.h"
#include "lib/posix_cd_argument.h"
#include "lib/target_dir.h"
#include "lib/windows_cd_argument.h"

namespace kodra {
namespace {

// The project name as the `cd` line shows it, so that it can be pasted back into a shell.
std::string cd_argument(const std::string& name, HostSystem system) {
  switch (system_rules(system).cd_form) {
    case CdForm::kWindowsShells:
      // cmd and PowerShell quote and split differently; one form serves both.
      return windows::cd_argument(name);
    case CdForm::kPosixShell:
      break;
  }
  return posix::cd_argument(name);
}

// The way into the project from `cwd`: the project name as the user gave it, unless a ".." in
// it climbs out of a directory that was never made, where `cd` would find nothing; then the
// directory the project landed in. Nothing when that is the working directory itself.
std::optional<std::string> way_in(const Project& project, std::string_view cwd, HostSystem system) {
  std::string way = project.project_name;
  const std::vector<std::string_view> parts = named_components(way, system);
  if (std::find(parts.begin(), parts.end(), "..") != parts.end()) way = landing_directory(way);
  const std::string target = join_path(cwd, way, system);
  if (same_path(target, cwd, system) || same_directory(target, std::string(cwd))) {
    return std::nullopt;
  }
  return way;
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

  if (std::optional<std::string> way = way_in(project, cwd, system)) {
    text += "  cd " + cd_argument(*way, system) + "\n";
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
