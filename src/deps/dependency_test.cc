#include "deps/dependency.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "deps/probe_runner_testing.h"

namespace kodra {
namespace {

using testing::FakeTools;
using Calls = std::vector<std::string>;
using Names = std::vector<std::string>;

Names names_of(const std::vector<Dependency>& rows) {
  Names names;
  for (const Dependency& row : rows) names.emplace_back(row.name);
  return names;
}

Calls with_basic(FrameworkVersion version, Calls rest) {
  Calls calls = {
      "rustc -V", "cargo -V",
      version == FrameworkVersion::kV1 ? "pkg-config webkit2gtk-4.0" : "pkg-config webkit2gtk-4.1",
      "pkg-config librsvg-2.0"};
  calls.insert(calls.end(), rest.begin(), rest.end());
  return calls;
}

// With everything installed nothing is missing, and the calls show which rows applied.
TEST(MissingDependenciesTest, StartsOnlyTheToolsOfTheApplyingRows) {
  struct Case {
    PackageManager manager;
    Template ui_template;
    FrameworkVersion version;
    Calls after_basic;
  };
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
       Template::kDioxus,
       FrameworkVersion::kV2,
       {"cargo kodra -V", "dx -V"}},
      {PackageManager::kCargo, Template::kVanilla, FrameworkVersion::kV2, {"cargo kodra -V"}},
      {PackageManager::kNpm, Template::kReact, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kPnpm, Template::kSycamore, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kYarn, Template::kDioxus, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kNpm, Template::kBlazor, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kPnpm, Template::kVanilla, FrameworkVersion::kV2, {"node -v"}},
      {PackageManager::kDeno,
       Template::kVanilla,
       FrameworkVersion::kV2,
       {"cargo kodra -V", "deno -v"}},
      {PackageManager::kDeno, Template::kVanillaTs, FrameworkVersion::kV2, {"deno -v"}},
      {PackageManager::kBun,
       Template::kYew,
       FrameworkVersion::kV2,
       {"cargo kodra -V", "trunk -V", "rustup target list --installed", "bun -v"}},
      {PackageManager::kBun, Template::kSvelteTs, FrameworkVersion::kV1, {"bun -v"}},
      {PackageManager::kDotnet, Template::kBlazor, FrameworkVersion::kV2, {"dotnet --info"}},
      {PackageManager::kCargo, Template::kBlazor, FrameworkVersion::kV1, {"dotnet --info"}},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.manager.name()) + " " + std::string(c.ui_template.key()) +
                       " v" + std::string(c.version.number());
    FakeTools tools;
    tools.add_everything(c.version == FrameworkVersion::kV1 ? "1.6.0" : "2.1.0");
    SystemProbeRunner runner = probe_runner(tools);
    EXPECT_EQ(names_of(missing_dependencies(c.manager, c.ui_template, c.version, runner)), Names{})
        << what;
    Calls calls = tools.calls();
    EXPECT_EQ(calls, with_basic(c.version, c.after_basic)) << what;
    EXPECT_LE(calls.size(), 8u) << what;
  }
}

TEST(MissingDependenciesTest, ReportsWhatIsAbsentInListOrder) {
  struct Case {
    const char* what;
    PackageManager manager;
    Template ui_template;
    FrameworkVersion version;
    std::vector<std::string> removed;  // tools taken away from a complete installation
    std::string pkg_config;            // replaces pkg-config's script when not empty
    Names missing;
  };
  const std::string only_webkit = "case \"$1\" in webkit2gtk-4.1) exit 0;; *) exit 1;; esac";
  const std::string only_rsvg = "case \"$1\" in librsvg-2.0) exit 0;; *) exit 1;; esac";
  const std::string newer_webkit =
      "case \"$1\" in webkit2gtk-4.1|librsvg-2.0) exit 0;; *) exit 1;; esac";
  const Case cases[] = {
      {"nothing at all",
       PackageManager::kCargo,
       Template::kYew,
       FrameworkVersion::kV2,
       {"rustc", "cargo", "pkg-config", "trunk", "dx", "rustup", "node", "deno", "bun", "dotnet",
        "kodra"},
       "",
       {"Rust", "Kodra CLI", "Trunk", "wasm32 target", "webkit2gtk & rsvg2"}},
      {"no rustc",
       PackageManager::kNpm,
       Template::kVue,
       FrameworkVersion::kV2,
       {"rustc"},
       "",
       {"rustc"}},
      {"no cargo, kodra program present",
       PackageManager::kCargo,
       Template::kVanilla,
       FrameworkVersion::kV2,
       {"cargo"},
       "",
       {"Cargo"}},
      {"no rust, kodra program present",
       PackageManager::kCargo,
       Template::kVanilla,
       FrameworkVersion::kV2,
       {"cargo", "rustc"},
       "",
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
       "",
       {"Node.js"}},
      {"deno without deno",
       PackageManager::kDeno,
       Template::kSolid,
       FrameworkVersion::kV2,
       {"deno", "node"},
       "",
       {"Deno"}},
      {"bun without bun",
       PackageManager::kBun,
       Template::kAngular,
       FrameworkVersion::kV2,
       {"bun"},
       "",
       {"Bun"}},
      {"dioxus tools",
       PackageManager::kCargo,
       Template::kDioxus,
       FrameworkVersion::kV2,
       {"dx", "trunk", "rustup"},
       "",
       {"Dioxus CLI"}},
      {"blazor without dotnet",
       PackageManager::kDotnet,
       Template::kBlazor,
       FrameworkVersion::kV2,
       {"dotnet"},
       "",
       {".NET"}},
  };
  for (const Case& c : cases) {
    FakeTools tools;
    tools.add_everything();
    for (const std::string& tool : c.removed) {
      std::filesystem::remove(tools.bin_dir() + "/" + tool);
    }
    if (!c.pkg_config.empty()) tools.add_script("pkg-config", c.pkg_config);
    SystemProbeRunner runner = probe_runner(tools);
    EXPECT_EQ(names_of(missing_dependencies(c.manager, c.ui_template, c.version, runner)),
              c.missing)
        << c.what;
  }
}

TEST(MissingDependenciesTest, AFrameworkCliOfTheOtherMajorVersionIsMissing) {
  FakeTools tools;
  tools.add_everything("2.1.0");
  SystemProbeRunner runner = probe_runner(tools);
  EXPECT_EQ(names_of(missing_dependencies(PackageManager::kCargo, Template::kSycamore,
                                          FrameworkVersion::kV1, runner)),
            Names{"Kodra CLI"});
}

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
  const Case cases[] = {
      {FrameworkVersion::kV2,
       "Run `" + blue_bold + "cargo install kodra-cli --version '^2.0.0' --locked" + reset + "`",
       "Visit " + blue_bold + "https://kodra.app/docs/prerequisites/#linux" + reset},
      {FrameworkVersion::kV1,
       "Run `" + blue_bold + "cargo install kodra-cli --version '^1.0.0' --locked" + reset + "`",
       "Visit " + blue_bold + "https://kodra.app/v1/docs/prerequisites/#linux" + reset},
  };
  for (const Case& c : cases) {
    std::vector<Dependency> missing =
        missing_dependencies(PackageManager::kCargo, Template::kVanilla, c.version, runner);
    ASSERT_EQ(names_of(missing), (Names{"Rust", "Kodra CLI", "webkit2gtk & rsvg2"}));
    EXPECT_EQ(missing[0].instruction,
              "Visit " + blue_bold + "https://www.rust-lang.org/tools/install" + reset);
    EXPECT_EQ(missing[1].instruction, c.cli);
    EXPECT_EQ(missing[2].instruction, c.libraries);
  }
}

}  // namespace
}  // namespace kodra
