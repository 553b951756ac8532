#include "deps/dependency.h"

#include "base/palette.h"
#include "deps/probes.h"

namespace kodra {
namespace {

constexpr std::string_view kRustInstallUrl = "https://www.rust-lang.org/tools/install";
constexpr std::string_view kNodeUrl = "https://nodejs.org";
constexpr std::string_view kDenoUrl = "https://deno.com";
constexpr std::string_view kBunUrl = "https://bun.sh";
constexpr std::string_view kDotnetUrl = "https://dotnet.microsoft.com/download";

std::string highlighted(std::string_view text) {
  return palette::paint({palette::kBlue, palette::kBold}, text);
}

std::string link(std::string_view url) { return "Visit " + highlighted(url); }
std::string command(std::string_view text) { return "Run `" + highlighted(text) + "`"; }

// The probes that several rows share, each run once before any row.
struct SharedProbes {
  bool rustc = false;
  bool cargo = false;
  bool webkit = false;
  bool rsvg = false;
};

SharedProbes run_shared_probes(ProbeRunner& runner, FrameworkVersion version,
                               Prerequisites prerequisites) {
  SharedProbes facts;
  facts.rustc = command_succeeds(runner, "rustc", "-V");
  facts.cargo = command_succeeds(runner, "cargo", "-V");
  // Only Linux has system libraries to ask pkg-config about.
  if (prerequisites != Prerequisites::kSystemLibraries) return facts;
  facts.webkit = command_succeeds(
      runner, "pkg-config", version == FrameworkVersion::kV1 ? "webkit2gtk-4.0" : "webkit2gtk-4.1");
  facts.rsvg = command_succeeds(runner, "pkg-config", "librsvg-2.0");
  return facts;
}

}  // namespace

std::string_view prerequisites_page(FrameworkVersion version) {
  return version == FrameworkVersion::kV1 ? "https://kodra.app/v1/docs/prerequisites/"
                                          : "https://kodra.app/docs/prerequisites/";
}

std::vector<Dependency> missing_dependencies(PackageManager manager, Template ui_template,
                                             FrameworkVersion version, ProbeRunner& runner,
                                             HostSystem system) {
  const SystemRules& rules = system_rules(system);
  const SharedProbes facts = run_shared_probes(runner, version, rules.prerequisites);
  ProbeRunner* probe = &runner;
  // Every JavaScript manager (deno and bun too) installs the project's package.json, which
  // brings the framework's CLI as a package; only the cargo and dotnet projects need the tools
  // installed on the machine. Node.js itself is needed only by the managers that run on it.
  const bool native_manager = !manager.is_node();
  const bool tools_from_packages = manager.language() == FrontendLanguage::kTypeScriptJavaScript;
  const auto needs = [&](Tool tool) { return !tools_from_packages && ui_template.needs(tool); };
  const bool trunk = needs(Tool::kTrunk);
  const bool any_rust = facts.rustc || facts.cargo;
  const bool any_library = facts.webkit || facts.rsvg;
  const std::string rust_install = link(kRustInstallUrl) + " to install Rust";
  // The rows of what the system needs besides the tools all lead to its section of the guide.
  const std::string system_prerequisites = link(std::string(prerequisites_page(version)) + "#" +
                                                std::string(rules.prerequisites_section));
  const bool libraries = rules.prerequisites == Prerequisites::kSystemLibraries;
  const bool windows = rules.prerequisites == Prerequisites::kWebView2AndBuildTools;
  const bool xcode = rules.prerequisites == Prerequisites::kXcodeTools;
  const std::string_view cli_install = version == FrameworkVersion::kV1
                                           ? "cargo install kodra-cli --version '^1.0.0' --locked"
                                           : "cargo install kodra-cli --version '^2.0.0' --locked";

  std::vector<Dependency> rows;
  rows.push_back(
      {"Rust", link(kRustInstallUrl), [facts] { return facts.rustc && facts.cargo; }, any_rust});
  rows.push_back({"rustc", rust_install, [facts] { return facts.rustc; }, !any_rust});
  rows.push_back({"Cargo", rust_install, [facts] { return facts.cargo; }, !any_rust});
  rows.push_back({"Kodra CLI", command(cli_install),
                  [probe, version] { return framework_cli_matches(*probe, version); },
                  !needs(Tool::kFrameworkCli)});
  rows.push_back({"Trunk", command("cargo install trunk --locked"),
                  [probe] { return command_succeeds(*probe, "trunk", "-V"); }, !trunk});
  rows.push_back({"Dioxus CLI", command("cargo install dioxus-cli --locked"),
                  [probe] { return command_succeeds(*probe, "dx", "-V"); },
                  !needs(Tool::kDioxusCli)});
  rows.push_back({"wasm32 target", command("rustup target add wasm32-unknown-unknown"),
                  [probe] { return wasm32_target_installed(*probe); }, !trunk});
  rows.push_back({"Node.js", link(kNodeUrl),
                  [probe] { return command_succeeds(*probe, "node", "-v"); }, native_manager});
  rows.push_back({"Deno", link(kDenoUrl),
                  [probe] { return command_succeeds(*probe, "deno", "-v"); },
                  manager != PackageManager::kDeno});
  rows.push_back({"Bun", link(kBunUrl), [probe] { return command_succeeds(*probe, "bun", "-v"); },
                  manager != PackageManager::kBun});
  rows.push_back({"webkit2gtk & rsvg2", system_prerequisites,
                  [facts] { return facts.webkit && facts.rsvg; }, !libraries || any_library});
  rows.push_back({"webkit2gtk", system_prerequisites, [facts] { return facts.webkit; },
                  !libraries || !any_library});
  rows.push_back(
      {"rsvg2", system_prerequisites, [facts] { return facts.rsvg; }, !libraries || !any_library});
  // What Windows needs in their place: the web view and the compiler that Rust links with.
  rows.push_back(
      {"WebView2", system_prerequisites, [probe] { return webview2_installed(*probe); }, !windows});
  rows.push_back({"Microsoft C++ Build Tools", system_prerequisites,
                  [probe] { return cpp_build_tools_installed(*probe); }, !windows});
  // And macOS: the compiler and the SDK, which come with the Xcode Command Line Tools.
  rows.push_back({"Xcode Command Line Tools", system_prerequisites,
                  [probe] { return xcode_tools_installed(*probe); }, !xcode});
  rows.push_back({".NET", link(kDotnetUrl),
                  [probe] { return command_succeeds(*probe, "dotnet", "--info"); },
                  !needs(Tool::kDotnet)});

  std::vector<Dependency> missing;
  for (Dependency& row : rows) {
    if (!row.skip && !row.is_present()) missing.push_back(std::move(row));
  }
  return missing;
}

}  // namespace kodra
