/*
 * Runs print_next_steps against fake tools and compares what it writes, down to spaces and colour
 * codes. project() builds the answers of a run, FakeTools decides what the probe runner finds, and
 * a sink lambda gathers the output. The tools must be set up before the call, because probing
 * happens inside it. Linux and macOS share one table of cases, Windows has its own, and the last
 * test checks the order of writing and probing.
 */
#include "lib/next_steps.h"

#include <gtest/gtest.h>

#include "base/paths.h"
#include "testing/probe_runner_testing.h"

namespace kodra {
namespace {

constexpr std::string_view kCwd = "/home/user/work";

Project project(std::string name, PackageManager manager, Template ui_template,
                FrameworkVersion version) {
  Project p;
  // Joined before the name is moved from on the next line; the other way round the join could see
  // an empty name, and the project would seem to sit in kCwd itself.
  p.target_dir = join_path(kCwd, name, HostSystem::kLinux);
  p.project_name = std::move(name);
  p.manager = manager;
  p.ui_template = ui_template;
  p.framework_version = version;
  return p;
}

std::string next_steps(const Project& p, testing::FakeTools& tools,
                       HostSystem system = HostSystem::kLinux) {
  SystemProbeRunner runner = probe_runner(tools);
  std::string out;
  print_next_steps(p, kCwd, [&out](std::string_view text) { out += text; }, runner, system);
  return out;
}

// The end of the version 2 text, from the first kodra command on. `run` is how the manager starts
// it: "npm run" gives "  npm run kodra android init" as the first line, directly after the install
// line or, without one, the cd line.
std::string version2_commands(std::string_view run) {
  std::string r(run);
  return "  " + r + " kodra android init\n\nFor Desktop development, run:\n  " + r +
         " kodra dev\n\nFor Android development, run:\n  " + r + " kodra android dev\n\n";
}

TEST(PrintNextStepsTest, NothingMissing) {
  struct Case {
    Project project;
    std::string after_lead_in;
  };
  // The names ".", "", "./" and "new/.." lead back to kCwd, so no cd line is expected for them.
  // Cargo and dotnet get no install line, and dotnet starts kodra through cargo.
  const Case cases[] = {
      {project("my app", PackageManager::kNpm, Template::kReact, FrameworkVersion::kV2),
       "  cd \"my app\"\n  npm install\n" + version2_commands("npm run")},
      {project("demo", PackageManager::kCargo, Template::kVanilla, FrameworkVersion::kV1),
       "  cd demo\n  cargo kodra dev\n\n"},
      {project(".", PackageManager::kPnpm, Template::kVue, FrameworkVersion::kV2),
       "  pnpm install\n" + version2_commands("pnpm")},
      {project("", PackageManager::kBun, Template::kVue, FrameworkVersion::kV1),
       "  bun install\n  bun run kodra dev\n\n"},
      {project("./", PackageManager::kDeno, Template::kVue, FrameworkVersion::kV1),
       "  deno install\n  deno task kodra dev\n\n"},
      {project("/srv/apps/demo", PackageManager::kYarn, Template::kVue, FrameworkVersion::kV1),
       "  cd /srv/apps/demo\n  yarn\n  yarn kodra dev\n\n"},
      {project("it's $5", PackageManager::kNpm, Template::kVue, FrameworkVersion::kV1),
       "  cd 'it'\\''s $5'\n  npm install\n  npm run kodra dev\n\n"},
      {project("new/..", PackageManager::kNpm, Template::kVue, FrameworkVersion::kV1),
       "  npm install\n  npm run kodra dev\n\n"},
      {project("apps/x", PackageManager::kDotnet, Template::kBlazor, FrameworkVersion::kV2),
       "  cd apps/x\n" + version2_commands("cargo")},
  };
  // macOS writes the same lines.
  for (HostSystem system : {HostSystem::kLinux, HostSystem::kMacOS}) {
    for (const Case& c : cases) {
      testing::FakeTools tools;
      tools.add_everything(c.project.framework_version == FrameworkVersion::kV1 ? "1.5.0"
                                                                                : "2.0.0");
      EXPECT_EQ(next_steps(c.project, tools, system),
                "\nTemplate created! To get started run:\n" + c.after_lead_in)
          << '"' << c.project.project_name << '"';
    }
  }
}

std::string dashes(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "─";
  return out;
}

TEST(PrintNextStepsTest, SomethingMissingChangesOnlyTheLeadIn) {
  struct Case {
    FrameworkVersion version;
    std::string page;
    std::string commands;
  };
  const Case cases[] = {
      {FrameworkVersion::kV2, "https://kodra.app/docs/prerequisites/", version2_commands("yarn")},
      {FrameworkVersion::kV1, "https://kodra.app/v1/docs/prerequisites/", "  yarn kodra dev\n\n"},
  };
  for (const Case& c : cases) {
    testing::FakeTools tools;
    tools.add_everything();
    tools.remove("node");
    Project p = project("my-app", PackageManager::kYarn, Template::kSvelte, c.version);
    const std::string table =
        "\n\nYour system is \x1b[33mmissing dependencies\x1b[0m"
        " (or they do not exist in \x1b[33m$PATH\x1b[0m):\n"
        "╭" +
        dashes(9) + "┬" + dashes(26) +
        "╮\n"
        "│ \x1b[33mNode.js\x1b[0m │ Visit \x1b[34m\x1b[1mhttps://nodejs.org\x1b[0m │\n"
        "╰" +
        dashes(9) + "┴" + dashes(26) +
        "╯\n"
        "\n";
    EXPECT_EQ(next_steps(p, tools),
              "\nTemplate created!" + table +
                  "Make sure you have installed the prerequisites for your OS: \x1b[34m\x1b[1m" +
                  c.page + "\x1b[0m, then run:\n  cd my-app\n  yarn\n" + c.commands)
        << c.version.number();
  }
}

// On Windows the cd line quotes for cmd and PowerShell alike, and paths compare by
// Windows' rules; the rest of the closing text is as on Linux.
TEST(PrintNextStepsTest, TheWindowsCdLineSuitsBothOfItsShells) {
  constexpr std::string_view kWindowsCwd = "C:\\Users\\me\\work";
  struct Case {
    std::string name;
    std::string cd_line;  // empty: none
  };
  // ".\" is the working directory and the last name differs from it only in letter case, so
  // neither gets a cd line. A leading dash leads to double quotes here, not to "./" as on Linux.
  const Case cases[] = {
      {"demo", "  cd demo\n"},     {"my app", "  cd \"my app\"\n"}, {"a&b", "  cd \"a&b\"\n"},
      {"-x", "  cd \"-x\"\n"},     {"apps\\x", "  cd apps\\x\n"},   {".\\", ""},
      {"C:\\USERS\\me\\Work", ""},
  };
  for (const Case& c : cases) {
    testing::FakeTools tools;
    tools.add_everything();
    SystemProbeRunner runner = probe_runner(tools);
    Project p = project(c.name, PackageManager::kBun, Template::kVue, FrameworkVersion::kV1);
    // project() joined the name to kCwd by Linux rules, so the path is built again by Windows'
    // rules for the comparison with kWindowsCwd.
    p.target_dir = join_path(kWindowsCwd, c.name, HostSystem::kWindows);
    std::string out;
    print_next_steps(
        p, kWindowsCwd, [&out](std::string_view text) { out += text; }, runner,
        HostSystem::kWindows);
    // The wording that follows a missing-dependency report. It is required here although
    // add_everything was called, and only what comes after it is compared.
    const std::string lead_in = ", then run:\n";
    // Ends the test when the text is absent: npos plus the 12 characters of lead_in would wrap to
    // 11, and an arbitrary tail would be compared.
    ASSERT_NE(out.find(lead_in), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.find(lead_in) + lead_in.size()),
              c.cd_line + "  bun install\n  bun run kodra dev\n\n")
        << c.name;
  }
}

TEST(PrintNextStepsTest, AnnouncesTheProjectBeforeProbing) {
  testing::FakeTools tools;
  tools.add_everything();
  SystemProbeRunner runner = probe_runner(tools);
  std::vector<std::pair<std::string, std::size_t>> writes;  // text, tools started before it
  print_next_steps(
      project("a", PackageManager::kNpm, Template::kVue, FrameworkVersion::kV2), kCwd,
      [&](std::string_view text) { writes.emplace_back(std::string(text), tools.calls().size()); },
      runner, HostSystem::kLinux);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.front(), (std::pair<std::string, std::size_t>{"\nTemplate created!", 0}));
  // Fixes how many tools are started for an npm and Vue project of version 2 on Linux; one probe
  // more or fewer fails here.
  EXPECT_EQ(tools.calls().size(), 5u);
}

}  // namespace
}  // namespace kodra
