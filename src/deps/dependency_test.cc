/*
 * Pins which rows missing_dependencies reports, in what order, with which instructions, and which
 * questions it asks to find out. The Linux tests that need real processes start fake programs
 * through FakeTools and a SystemProbeRunner, while the Windows and macOS tests hand in a
 * ScriptedRunner that answers from its fields and logs what it was asked. Table tests set up one
 * machine per case, call the function once and reduce the rows to their names for comparison. Call
 * lists are compared as ordered vectors, so a repeated, extra or reordered probe fails a test even
 * when the reported rows are right.
 */
#include "deps/dependency.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "template/template.h"
#include "testing/probe_runner_testing.h"

namespace kodra {
namespace {

using testing::Answer;
using testing::FakeTools;
using Calls = std::vector<std::string>;
using Names = std::vector<std::string>;

// Keeps the order of the rows and drops their instructions, so one comparison checks both presence
// and order. The instructions are compared separately, by the tests that index into the result.
Names names_of(const std::vector<Dependency>& rows) {
  Names names;
  for (const Dependency& row : rows) names.emplace_back(row.name);
  return names;
}

// Builds the complete call list for a Linux case: four probes common to the table, then `rest`.
// The pkg-config calls stand ahead of `rest`, although the libraries' row is reported after the
// rows of the framework CLI and Trunk, so the order of calls is not the order of the report. With
// kV2 and {"node -v"} the result has five entries, from `rustc -V` to `node -v`.
Calls with_basic(FrameworkVersion version, Calls rest) {
  // Only the webkit package depends on the version, 4.0 for v1 and 4.1 for v2; librsvg is asked
  // for under the same name in both.
  Calls calls = {
      "rustc -V", "cargo -V",
      version == FrameworkVersion::kV1 ? "pkg-config webkit2gtk-4.0" : "pkg-config webkit2gtk-4.1",
      "pkg-config librsvg-2.0"};
  calls.insert(calls.end(), rest.begin(), rest.end());
  return calls;
}

// With everything installed nothing is missing, and the calls show which rows applied.
TEST(MissingDependenciesTest, StartsOnlyTheToolsOfTheApplyingRows) {
  // One project on a complete machine; `after_basic` holds just the calls that its manager and
  // template add to those of with_basic.
  struct Case {
    PackageManager manager;
    Template ui_template;
    FrameworkVersion version;
    Calls after_basic;
  };
  // The same template is listed under different managers on purpose. Sycamore with cargo probes
  // the framework CLI, Trunk and the wasm32 target, but with pnpm only Node.js, because a
  // JavaScript manager gets those tools from package.json. Blazor with cargo asks for .NET and not
  // for the framework CLI.
  const Case cases[] = {
      {PackageManager::kCargo,
       Template::kYew,
       FrameworkVersion::kV2,
       {"cargo kodra -V", "trunk -V", "rustup target list --installed"}},
      {PackageManager::kCargo,
       Template::kLeptos,
       FrameworkVersion::kV1,
       {"cargo kodra -V", "trunk -V", "rustup target list --installed"}},
      {PackageManager::kCargo,
       Template::kSycamore,
       FrameworkVersion::kV2,
       {"cargo kodra -V", "trunk -V", "rustup target list --installed"}},
      {PackageManager::kCargo,
       Template::kDioxus,
       FrameworkVersion::kV2,
       {"cargo kodra -V", "dx -V"}},
      {PackageManager::kCargo, Template::kVanilla, FrameworkVersion::kV2, {"cargo kodra -V"}},
      {PackageManager::kNpm, Template::kReact, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kPnpm, Template::kSycamore, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kYarn, Template::kDioxus, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kNpm, Template::kBlazor, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kPnpm, Template::kVanilla, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kDeno, Template::kVanilla, FrameworkVersion::kV2, {"deno -v"}},
      {PackageManager::kDeno, Template::kVanillaTs, FrameworkVersion::kV2, {"deno -v"}},
      {PackageManager::kBun, Template::kVanilla, FrameworkVersion::kV1, {"bun -v"}},
      {PackageManager::kBun, Template::kSvelteTs, FrameworkVersion::kV1, {"bun -v"}},
      {PackageManager::kDotnet, Template::kBlazor, FrameworkVersion::kV2, {"dotnet --info"}},
      {PackageManager::kCargo, Template::kBlazor, FrameworkVersion::kV1, {"dotnet --info"}},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.manager.name()) + " " + std::string(c.ui_template.key()) +
                       " v" + std::string(c.version.number());
    FakeTools tools;
    // The framework CLI has to report the major version that the case asks for. With 2.1.0
    // installed, a v1 case with cargo would list "Kodra CLI" as missing, and the empty expectation
    // below would fail.
    tools.add_everything(c.version == FrameworkVersion::kV1 ? "1.6.0" : "2.1.0");
    SystemProbeRunner runner = probe_runner(tools);
    EXPECT_EQ(names_of(missing_dependencies(c.manager, c.ui_template, c.version, runner,
                                            HostSystem::kLinux)),
              Names{})
        << what;
    // Read after missing_dependencies has returned, since the log fills as the fake programs are
    // started.
    Calls calls = tools.calls();
    EXPECT_EQ(calls, with_basic(c.version, c.after_basic)) << what;
    // A ceiling on the processes started for one project, independent of the table. The longest
    // list expected above has seven entries: four basic calls and three for cargo with Yew, Leptos
    // or Sycamore.
    EXPECT_LE(calls.size(), 8u) << what;
  }
}

// Each case takes tools away from a complete installation, so whatever is reported follows from
// the removal alone. Removed tools that the project doesn't need must not appear: yarn with Yew
// loses trunk and rustup as well as node, yet only "Node.js" is reported.
TEST(MissingDependenciesTest, ReportsWhatIsAbsentInListOrder) {
  struct Case {
    const char* what;
    PackageManager manager;
    Template ui_template;
    FrameworkVersion version;
    std::vector<std::string> removed;  // tools taken away from a complete installation
    // When not empty, pkg-config knows these packages only.
    std::vector<std::string> pkg_config;
    // In the order of the report, not of `removed`. Related gaps are merged into one row: rustc
    // and cargo both absent give "Rust", while one of them alone gives "rustc" or "Cargo"; the two
    // libraries combine in the same way.
    Names missing;
  };
  // These lists replace the packages that pkg-config knows. `newer_webkit` satisfies v2
  // completely, but a v1 project asks for webkit2gtk-4.0, which is not in it, so that case reports
  // "webkit2gtk" and not "rsvg2".
  const std::vector<std::string> only_webkit = {"webkit2gtk-4.1"};
  const std::vector<std::string> only_rsvg = {"librsvg-2.0"};
  const std::vector<std::string> newer_webkit = {"webkit2gtk-4.1", "librsvg-2.0"};
  // In the two cases without cargo, the framework CLI is still found because framework_cli_matches
  // falls back to the `kodra` program when cargo cannot be started. That is why they expect no
  // "Kodra CLI" row, whereas the first case removes `kodra` too and does expect one.
  const Case cases[] = {
      {"nothing at all",
       PackageManager::kCargo,
       Template::kYew,
       FrameworkVersion::kV2,
       {"rustc", "cargo", "pkg-config", "trunk", "dx", "rustup", "node", "deno", "bun", "dotnet",
        "kodra"},
       {},
       {"Rust", "Kodra CLI", "Trunk", "wasm32 target", "webkit2gtk & rsvg2"}},
      {"no rustc",
       PackageManager::kNpm,
       Template::kVue,
       FrameworkVersion::kV2,
       {"rustc"},
       {},
       {"rustc"}},
      {"no cargo, kodra program present",
       PackageManager::kCargo,
       Template::kVanilla,
       FrameworkVersion::kV2,
       {"cargo"},
       {},
       {"Cargo"}},
      {"no rust, kodra program present",
       PackageManager::kCargo,
       Template::kVanilla,
       FrameworkVersion::kV2,
       {"cargo", "rustc"},
       {},
       {"Rust"}},
      {"only webkit",
       PackageManager::kPnpm,
       Template::kVue,
       FrameworkVersion::kV2,
       {},
       only_webkit,
       {"rsvg2"}},
      {"only rsvg",
       PackageManager::kPnpm,
       Template::kVue,
       FrameworkVersion::kV2,
       {},
       only_rsvg,
       {"webkit2gtk"}},
      {"v1 asks for the older webkit",
       PackageManager::kPnpm,
       Template::kVue,
       FrameworkVersion::kV1,
       {},
       newer_webkit,
       {"webkit2gtk"}},
      {"node manager without node",
       PackageManager::kYarn,
       Template::kYew,
       FrameworkVersion::kV2,
       {"node", "trunk", "rustup"},
       {},
       {"Node.js"}},
      {"deno without deno",
       PackageManager::kDeno,
       Template::kSolid,
       FrameworkVersion::kV2,
       {"deno", "node"},
       {},
       {"Deno"}},
      {"bun without bun",
       PackageManager::kBun,
       Template::kAngular,
       FrameworkVersion::kV2,
       {"bun"},
       {},
       {"Bun"}},
      {"dioxus tools",
       PackageManager::kCargo,
       Template::kDioxus,
       FrameworkVersion::kV2,
       {"dx", "trunk", "rustup"},
       {},
       {"Dioxus CLI"}},
      {"blazor without dotnet",
       PackageManager::kDotnet,
       Template::kBlazor,
       FrameworkVersion::kV2,
       {"dotnet"},
       {},
       {".NET"}},
  };
  for (const Case& c : cases) {
    FakeTools tools;
    tools.add_everything();
    for (const std::string& tool : c.removed) tools.remove(tool);
    // An empty list leaves the complete pkg-config in place, so it cannot be used to express
    // "knows no package"; for that a case removes pkg-config itself, as the first one does.
    if (!c.pkg_config.empty()) {
      std::map<std::string, Answer> known;
      for (const std::string& package : c.pkg_config) known[package] = Answer{0, ""};
      // Packages outside `known` get status 1, which makes pkg-config present but the library
      // absent. This differs from removing the program, where nothing can be started at all.
      tools.add("pkg-config", known, Answer{1, ""});
    }
    SystemProbeRunner runner = probe_runner(tools);
    EXPECT_EQ(names_of(missing_dependencies(c.manager, c.ui_template, c.version, runner,
                                            HostSystem::kLinux)),
              c.missing)
        << c.what;
  }
}

// A runner that starts nothing: it answers from tables and notes every question, so that
// the Windows and macOS rows can be checked here, down to which facts they asked for.
class ScriptedRunner final : public ProbeRunner {
 public:
  // The lookup ignores the arguments, so one entry answers every call of its program: the `cargo`
  // entry serves both `cargo -V` and `cargo kodra -V`.
  std::map<std::string, Exited> answers;  // by program; the others cannot be started
  std::set<std::string> on_path;          // what can_start finds
  // Returned whatever key and value name are asked for; only the call log shows whether the right
  // ones were requested.
  std::optional<std::string> machine_pv;  // WebView2's `pv` for the machine and the user
  std::optional<std::string> user_pv;
  // Lookups of variables are not logged, so the expected call lists have no entry for
  // ProgramFiles(x86).
  std::map<std::string, std::string> environment;
  std::set<std::string> directories;  // what is_directory finds
  // One log for four kinds of question, in the order they were asked. The prefixes keep them
  // apart: searching for cl is logged as "can start cl", while running it would be logged as "cl"
  // and its arguments.
  Calls calls;

  // Logs the call before looking for an answer, so a program that cannot be started still leaves
  // an entry. The cases in which vswhere or xcode-select is absent depend on that.
  ProcessOutcome run(std::string_view program, std::span<const std::string_view> args) override {
    std::string call(program);
    for (std::string_view arg : args) call.append(" ").append(arg);
    calls.push_back(call);
    auto answer = answers.find(std::string(program));
    if (answer == answers.end()) return NotStarted{};
    return answer->second;
  }
  bool can_start(std::string_view program) override {
    calls.push_back("can start " + std::string(program));
    return on_path.contains(std::string(program));
  }
  std::optional<std::string> registry_string(RegistryView view, std::string_view key,
                                             std::string_view name) override {
    // Every view other than the 32-bit machine one is treated as the user's, which is enough
    // because webview2_installed asks for just these two.
    const bool machine = view == RegistryView::kMachine32Bit;
    calls.push_back(std::string(machine ? "machine " : "user ") + std::string(key) + " " +
                    std::string(name));
    return machine ? machine_pv : user_pv;
  }
  std::optional<std::string> environment_variable(const std::string& name) override {
    auto value = environment.find(name);
    if (value == environment.end()) return std::nullopt;
    return value->second;
  }
  bool is_directory(const std::string& path) override {
    calls.push_back("is directory " + path);
    return directories.contains(path);
  }
};

// Checks the rows together with the point at which each search stops. A usable machine-wide
// runtime ends the WebView2 search before the user's registration is read, and an installation
// named by vswhere ends the compiler search before cl is looked for.
TEST(MissingDependenciesTest, WindowsAsksForWebView2AndTheBuildToolsInsteadOfLibraries) {
  // Starts with a space and ends with the value name, so that a prefix of "machine" or "user"
  // gives exactly the text that ScriptedRunner::registry_string logs.
  const std::string key =
      " SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5} pv";
  const std::string machine = "machine" + key;
  const std::string user = "user" + key;
  // The program and its arguments as ScriptedRunner::run joins them, with single spaces and no
  // quotes, although the path itself contains spaces.
  const std::string vswhere =
      "C:\\Program Files (x86)\\Microsoft Visual Studio\\Installer\\vswhere.exe -products * "
      "-requires Microsoft.VisualStudio.Component.VC.Tools.x86.x64 -property installationPath";
  const std::string cl = "can start cl";
  // One Windows machine. An empty `vswhere` means that the program cannot be started, which
  // differs from one that starts and then fails or prints nothing useful.
  struct Case {
    const char* what;
    std::optional<std::string> machine_pv, user_pv;
    std::optional<std::string> program_files;  // %ProgramFiles(x86)%
    std::optional<Exited> vswhere;
    bool cl_on_path;
    Names missing;
    Calls calls;  // after rustc, cargo and the framework CLI
  };
  const Exited found{.code = 0, .stdout_bytes = "C:\\BuildTools\r\n"};
  const Case cases[] = {
      {"nothing registered or installed",
       std::nullopt,
       std::nullopt,
       "C:\\Program Files (x86)",
       std::nullopt,
       false,
       {"WebView2", "Microsoft C++ Build Tools"},
       {machine, user, vswhere, cl}},
      {"the machine's runtime, vswhere's installation",
       "120.0.2210.91",
       std::nullopt,
       "C:\\Program Files (x86)",
       found,
       false,
       {},
       {machine, vswhere}},
      {"the user's runtime after a broken machine-wide one, cl on PATH",
       "0.0.0.0",
       "121.0.2277.83",
       "C:\\Program Files (x86)\\",
       Exited{.code = 0, .stdout_bytes = " \r\n"},
       true,
       {},
       {machine, user, vswhere, cl}},
      {"registrations that name nothing, vswhere failing",
       {},
       "0.0.0.0",
       "C:\\Program Files (x86)",
       Exited{.code = 87, .stdout_bytes = "C:\\BuildTools\r\n"},
       false,
       {"WebView2", "Microsoft C++ Build Tools"},
       {machine, user, vswhere, cl}},
      {"no Program Files (x86), cl on PATH",
       std::nullopt,
       "120.0.2210.91",
       std::nullopt,
       found,
       true,
       {},
       {machine, user, cl}},
  };
  for (const Case& c : cases) {
    ScriptedRunner runner;
    runner.answers["rustc"] = Exited{};
    // Needs version text as well as status 0, because framework_cli_matches reads the "2" after
    // the first space and compares it with kV2. Otherwise "Kodra CLI" would join the expected
    // rows.
    runner.answers["cargo"] = Exited{.code = 0, .stdout_bytes = "kodra-cli 2.1.0\n"};
    runner.machine_pv = c.machine_pv;
    runner.user_pv = c.user_pv;
    if (c.program_files) runner.environment["ProgramFiles(x86)"] = *c.program_files;
    if (c.vswhere) {
      // The key must equal the path that cpp_build_tools_installed builds, which adds a backslash
      // only when the variable doesn't end in a separator. "C:\Program Files (x86)" and the same
      // text with a final backslash therefore give one key. When the variable is unset, the answer
      // is stored under the usual path, and the expected calls show that the probe doesn't guess
      // that path.
      runner.answers[(c.program_files ? *c.program_files : std::string("C:\\Program Files (x86)")) +
                     (c.program_files && c.program_files->ends_with('\\') ? "" : "\\") +
                     "Microsoft Visual Studio\\Installer\\vswhere.exe"] = *c.vswhere;
    }
    if (c.cl_on_path) runner.on_path.insert("cl");
    std::vector<Dependency> missing =
        missing_dependencies(PackageManager::kCargo, Template::kVanilla, FrameworkVersion::kV2,
                             runner, HostSystem::kWindows);
    EXPECT_EQ(names_of(missing), c.missing) << c.what;
    // Every case shares these three calls because rustc and cargo are always answered. No
    // pkg-config call follows them, unlike on Linux.
    Calls expected = {"rustc -V", "cargo -V", "cargo kodra -V"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(runner.calls, expected) << c.what;
  }
}

// Cargo with Blazor puts a row on each side of the system's, "Rust" before and ".NET" after, so
// the list fixes their position from both ends.
TEST(MissingDependenciesTest, TheWindowsRowsStandWhereTheLibrariesStandOnLinux) {
  const std::string blue_bold = "\x1b[34m\x1b[1m";
  const std::string reset = "\x1b[0m";
  for (FrameworkVersion version : FrameworkVersion::all()) {
    ScriptedRunner runner;  // nothing at all
    std::vector<Dependency> missing = missing_dependencies(
        PackageManager::kCargo, Template::kBlazor, version, runner, HostSystem::kWindows);
    // Has to be an ASSERT: the checks below index into `missing`, which would be out of range if
    // rows were absent.
    ASSERT_EQ(names_of(missing), (Names{"Rust", "WebView2", "Microsoft C++ Build Tools", ".NET"}));
    // The page depends on the framework version and the fragment on the system. Both Windows rows
    // carry the same instruction.
    const std::string page =
        "Visit " + blue_bold + std::string(prerequisites_page(version)) + "#windows" + reset;
    EXPECT_EQ(missing[1].instruction, page);
    EXPECT_EQ(missing[2].instruction, page);
  }
}

// The tools count as installed only after two steps: xcode-select ends with status 0 and prints a
// path, and that path is a directory. The call lists show that the second step is skipped as soon
// as the first one fails.
TEST(MissingDependenciesTest, MacOSAsksXcodeSelectWhereItsToolsAre) {
  const std::string tools = "/Library/Developer/CommandLineTools";
  struct Case {
    const char* what;
    std::optional<Exited> xcode_select;  // nothing: it cannot be started
    bool missing;
    Calls calls;  // after rustc, cargo and the framework CLI
  };
  // Several failing cases print the valid path on purpose, so that only the status can reject
  // them. The signaled one even has code 0, which shows that the code alone doesn't decide. A lone
  // line end becomes an empty path once trimmed, and no directory is asked about.
  const Case cases[] = {
      {"the tools' directory",
       Exited{.code = 0, .stdout_bytes = tools + "\n"},
       false,
       {"xcode-select -p", "is directory " + tools}},
      {"a line end of two characters",
       Exited{.code = 0, .stdout_bytes = tools + "\r\n"},
       false,
       {"xcode-select -p", "is directory " + tools}},
      {"a directory that was deleted",
       Exited{.code = 0, .stdout_bytes = "/Applications/Xcode.app/Contents/Developer\n"},
       true,
       {"xcode-select -p", "is directory /Applications/Xcode.app/Contents/Developer"}},
      {"no developer directory set",
       Exited{.code = 2, .stdout_bytes = tools + "\n"},
       true,
       {"xcode-select -p"}},
      {"ended by a signal",
       Exited{.signaled = true, .code = 0, .stdout_bytes = tools},
       true,
       {"xcode-select -p"}},
      {"nothing printed", Exited{.code = 0, .stdout_bytes = "\n"}, true, {"xcode-select -p"}},
      {"no xcode-select", std::nullopt, true, {"xcode-select -p"}},
  };
  for (const Case& c : cases) {
    ScriptedRunner runner;
    runner.answers["rustc"] = Exited{};
    runner.answers["cargo"] = Exited{.code = 0, .stdout_bytes = "kodra-cli 2.1.0\n"};
    if (c.xcode_select) runner.answers["xcode-select"] = *c.xcode_select;
    // The only directory that exists here, so the Xcode.app path printed by one case stands for a
    // deleted installation.
    runner.directories.insert(tools);
    std::vector<Dependency> missing =
        missing_dependencies(PackageManager::kCargo, Template::kVanilla, FrameworkVersion::kV2,
                             runner, HostSystem::kMacOS);
    EXPECT_EQ(names_of(missing), c.missing ? Names{"Xcode Command Line Tools"} : Names{}) << c.what;
    Calls expected = {"rustc -V", "cargo -V", "cargo kodra -V"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(runner.calls, expected) << c.what;
  }
}

// Dioxus with cargo brings two tool rows of its own, so the system's row must follow the
// template's tools and not come directly after "Rust".
TEST(MissingDependenciesTest, TheMacOSRowStandsWhereTheLibrariesStandOnLinux) {
  for (FrameworkVersion version : {FrameworkVersion::kV1, FrameworkVersion::kV2}) {
    ScriptedRunner runner;  // nothing at all
    std::vector<Dependency> missing = missing_dependencies(
        PackageManager::kCargo, Template::kDioxus, version, runner, HostSystem::kMacOS);
    // Stops the test before missing[3] is read if the list is shorter.
    ASSERT_EQ(names_of(missing),
              (Names{"Rust", "Kodra CLI", "Dioxus CLI", "Xcode Command Line Tools"}));
    EXPECT_EQ(missing[3].instruction,
              "Visit \x1b[34m\x1b[1m" + std::string(prerequisites_page(version)) + "#macos\x1b[0m");
  }
}

// On a machine with nothing installed every applying row is missing, so the rows show which
// tools each project that can be generated is told about: the rows of the tools its template
// needs (the template's row in the catalogue says which), unless the manager is a JavaScript
// one, whose package.json brings them, and the rows of the manager's own runtime.
TEST(MissingDependenciesTest, EveryProjectThatCanBeMadeGetsTheRowsOfItsManagerAndTemplate) {
  // Each tool's rows in the report's order, before and after the system's libraries.
  const std::pair<std::string, Tool> before_system[] = {
      {"Kodra CLI", Tool::kFrameworkCli},
      {"Trunk", Tool::kTrunk},
      {"Dioxus CLI", Tool::kDioxusCli},
      {"wasm32 target", Tool::kTrunk},
  };
  // .NET is the one tool whose row follows the system's rows, hence a table of its own.
  const std::pair<std::string, Tool> after_system[] = {{".NET", Tool::kDotnet}};
  // Whatever the template.
  const std::map<PackageManager::Id, Names> javascript = {
      {PackageManager::kPnpm, {"Node.js"}}, {PackageManager::kYarn, {"Node.js"}},
      {PackageManager::kNpm, {"Node.js"}},  {PackageManager::kDeno, {"Deno"}},
      {PackageManager::kBun, {"Bun"}},
  };
  // Windows has two rows where the others have one, because a wholly bare machine merges the two
  // Linux libraries into a single row.
  const std::map<HostSystem, Names> system_rows = {
      {HostSystem::kLinux, {"webkit2gtk & rsvg2"}},
      {HostSystem::kMacOS, {"Xcode Command Line Tools"}},
      {HostSystem::kWindows, {"WebView2", "Microsoft C++ Build Tools"}},
  };
  const std::map<HostSystem, std::string> system_names = {{HostSystem::kLinux, "Linux"},
                                                          {HostSystem::kMacOS, "macOS"},
                                                          {HostSystem::kWindows, "Windows"}};
  for (PackageManager manager : PackageManager::all()) {
    const bool js = manager.language() == FrontendLanguage::kTypeScriptJavaScript;
    // The table must name exactly the JavaScript managers. A new one without an entry stops here
    // with its name, before javascript.at below could throw.
    ASSERT_EQ(javascript.contains(manager), js) << manager.name();
    for (Template ui_template : accepted_templates(manager)) {
      // `names` is taken by value and serves as the start of the result: the manager's own rows
      // come first and the template's are appended in table order. For a JavaScript manager the
      // loop adds nothing.
      const auto needed = [&](const auto& rows, Names names) {
        for (const auto& [name, tool] : rows) {
          if (!js && ui_template.needs(tool)) names.push_back(name);
        }
        return names;
      };
      // For npm this is {"Node.js"} whatever the template. For cargo with Yew it is {"Kodra CLI",
      // "Trunk", "wasm32 target"}: the last two both hang on Tool::kTrunk, but are separate table
      // entries because the Dioxus row stands between them.
      const Names before = needed(before_system, js ? javascript.at(manager) : Names{});
      const Names after = needed(after_system, Names{});
      for (const auto& [system, libraries] : system_rows) {
        for (FrameworkVersion version : FrameworkVersion::all()) {
          // Names the combination in any failure below, since the loops cover managers, templates,
          // systems and versions.
          SCOPED_TRACE(std::string(manager.name()) + " " + std::string(ui_template.key()) + " v" +
                       std::string(version.number()) + " on " + system_names.at(system));
          Names expected = {"Rust"};
          // Joins the parts in the order of the report: "Rust", the tools before the system's
          // rows, those rows, then .NET.
          for (const Names* part : {&before, &libraries, &after}) {
            expected.insert(expected.end(), part->begin(), part->end());
          }
          ScriptedRunner runner;  // nothing can be started
          EXPECT_EQ(names_of(missing_dependencies(manager, ui_template, version, runner, system)),
                    expected);
        }
      }
    }
  }
}

// The CLI is installed and works, but framework_cli_matches finds "2" where a v1 project needs
// "1". The other probes succeed, so the mismatch is the only row.
TEST(MissingDependenciesTest, AFrameworkCliOfTheOtherMajorVersionIsMissing) {
  FakeTools tools;
  tools.add_everything("2.1.0");
  SystemProbeRunner runner = probe_runner(tools);
  EXPECT_EQ(names_of(missing_dependencies(PackageManager::kCargo, Template::kSycamore,
                                          FrameworkVersion::kV1, runner, HostSystem::kLinux)),
            Names{"Kodra CLI"});
}

// Compares whole instruction strings, including the terminal codes for blue, bold and reset. The
// addresses are written out here, whereas the Windows and macOS tests derive theirs from
// prerequisites_page and would follow a change to it.
TEST(MissingDependenciesTest, InstructionsFollowTheFrameworkVersion) {
  FakeTools tools;  // nothing installed
  SystemProbeRunner runner = probe_runner(tools);
  const std::string blue_bold = "\x1b[34m\x1b[1m";
  const std::string reset = "\x1b[0m";
  struct Case {
    FrameworkVersion version;
    std::string cli;
    std::string libraries;
  };
  // The version changes both the range given to cargo install, ^2.0.0 or ^1.0.0, and the page
  // about the libraries. The Rust instruction is the same for both, so it has no field here.
  const Case cases[] = {
      {FrameworkVersion::kV2,
       "Run `" + blue_bold + "cargo install kodra-cli --version '^2.0.0' --locked" + reset + "`",
       "Visit " + blue_bold + "https://kodra.app/docs/prerequisites/#linux" + reset},
      {FrameworkVersion::kV1,
       "Run `" + blue_bold + "cargo install kodra-cli --version '^1.0.0' --locked" + reset + "`",
       "Visit " + blue_bold + "https://kodra.app/v1/docs/prerequisites/#linux" + reset},
  };
  for (const Case& c : cases) {
    std::vector<Dependency> missing = missing_dependencies(
        PackageManager::kCargo, Template::kVanilla, c.version, runner, HostSystem::kLinux);
    ASSERT_EQ(names_of(missing), (Names{"Rust", "Kodra CLI", "webkit2gtk & rsvg2"}));
    EXPECT_EQ(missing[0].instruction,
              "Visit " + blue_bold + "https://www.rust-lang.org/tools/install" + reset);
    EXPECT_EQ(missing[1].instruction, c.cli);
    EXPECT_EQ(missing[2].instruction, c.libraries);
  }
}

}  // namespace
}  // namespace kodra
