/*
 * Turns the outcomes of external programs, registry values and path lookups into yes or no answers
 * about installed tools. Each probe puts its questions to the ProbeRunner it is given and keeps no
 * state between calls. Where there are several sources, they are tried in a fixed order and the
 * first good answer ends the search.
 */
#include "deps/probes.h"

#include <array>
#include <string>
#include <variant>

#include "base/utf8.h"
#include "deps/windows_prerequisites.h"

namespace kodra {

bool command_succeeds(ProbeRunner& runner, std::string_view program, std::string_view arg) {
  const std::array<std::string_view, 1> args = {arg};
  ProcessOutcome outcome = runner.run(program, args);
  const Exited* exited = std::get_if<Exited>(&outcome);
  return exited != nullptr && exited->succeeded();
}

bool framework_cli_matches(ProbeRunner& runner, FrameworkVersion version) {
  const std::array<std::string_view, 2> subcommand_args = {"kodra", "-V"};
  // When cargo lacks the subcommand it still starts and exits with a failure, so `outcome` holds
  // an Exited and the fallback below is skipped.
  ProcessOutcome outcome = runner.run("cargo", subcommand_args);
  // A cargo that started decides alone: a missing subcommand is not excused by a separate
  // `kodra` program, which may belong to another installation.
  if (std::holds_alternative<NotStarted>(outcome)) {
    const std::array<std::string_view, 1> program_args = {"-V"};
    outcome = runner.run("kodra", program_args);
  }
  const Exited* exited = std::get_if<Exited>(&outcome);
  if (exited == nullptr || !exited->succeeded()) return false;

  // The version text reads like "kodra-cli 2.1.0": the major digit follows the first space.
  std::string text = utf8_lossy(exited->stdout_bytes);
  std::size_t space = text.find(' ');
  if (space == std::string::npos) return false;
  // For "kodra-cli 2.1.0" the space is at index 9 and the rest, "2.1.0", starts with "2". A space
  // at the very end leaves an empty rest, which substr allows and which matches nothing.
  return std::string_view(text).substr(space + 1).starts_with(version.number());
}

bool wasm32_target_installed(ProbeRunner& runner) {
  const std::array<std::string_view, 3> args = {"target", "list", "--installed"};
  ProcessOutcome outcome = runner.run("rustup", args);
  const Exited* exited = std::get_if<Exited>(&outcome);
  if (exited == nullptr) return false;
  return utf8_lossy(exited->stdout_bytes).find("wasm32-unknown-unknown") != std::string::npos;
}

bool webview2_installed(ProbeRunner& runner) {
  for (RegistryView view : {RegistryView::kMachine32Bit, RegistryView::kCurrentUser}) {
    const std::optional<std::string> pv =
        runner.registry_string(view, windows::kWebView2ClientKey, windows::kWebView2VersionValue);
    if (pv && windows::is_webview2_version(*pv)) return true;
  }
  return false;
}

bool cpp_build_tools_installed(ProbeRunner& runner) {
  const std::optional<std::string> program_files = runner.environment_variable("ProgramFiles(x86)");
  // The emptiness check also protects back() below, which must not be called on an empty string.
  if (program_files && !program_files->empty()) {
    std::string vswhere = *program_files;
    if (vswhere.back() != '\\' && vswhere.back() != '/') vswhere += '\\';
    vswhere += windows::kVswhereLocation;
    ProcessOutcome outcome = runner.run(vswhere, windows::kVswhereArguments);
    const Exited* exited = std::get_if<Exited>(&outcome);
    if (exited != nullptr && windows::vswhere_found_installation(
                                 static_cast<std::uint32_t>(exited->code), exited->stdout_bytes)) {
      return true;
    }
  }
  // Reached when the variable is unset or empty, and when vswhere cannot be started, fails or
  // names no installation.
  return runner.can_start("cl");
}

bool xcode_tools_installed(ProbeRunner& runner) {
  const std::array<std::string_view, 1> args = {"-p"};
  ProcessOutcome outcome = runner.run("xcode-select", args);
  const Exited* exited = std::get_if<Exited>(&outcome);
  if (exited == nullptr || !exited->succeeded()) return false;
  // The path and a line end.
  std::string_view path = exited->stdout_bytes;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.remove_suffix(1);
  // An empty path is rejected before the runner is asked about it.
  return !path.empty() && runner.is_directory(std::string(path));
}

}  // namespace kodra
