// Helpers for tests of whole template trees: render a project into a scratch directory and
// read back every file it wrote, compare the written tree with the expected paths, and check
// the configuration files that several templates share.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "testing/json_testing.h"
#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"

namespace kodra::testing {

// Every file of a rendered project: path relative to the project directory ("/"-separated)
// to its whole content.
using ProjectFiles = std::map<std::string, std::string>;

// Renders the project `name` from the build's template tree into a scratch directory and
// returns its files; the render's error when it fails. The scratch directory is removed.
Result<ProjectFiles> render_project(Template t, PackageManager manager, FrameworkVersion version,
                                    const std::string& name = "kodra-app");

// The paths that the shared skeleton writes below "src-kodra/" for `version`.
std::set<std::string> skeleton_paths(FrameworkVersion version);

// Renders the project and expects exactly `template_paths` plus the skeleton's paths: every
// missing and every unexpected path is reported as its own failure.
void expect_tree(Template t, PackageManager manager, FrameworkVersion version,
                 const std::set<std::string>& template_paths);

// (name, value) pairs in the order a file lists them.
using Pairs = std::vector<std::pair<std::string, std::string>>;

// "<key> under v<version>", for SCOPED_TRACE.
std::string trace(Template t, FrameworkVersion version);

// render_project, with a failed render reported as a test failure and an empty result.
ProjectFiles render_or_fail(Template t, PackageManager manager, FrameworkVersion version,
                            const std::string& name = "kodra-app");

// The JavaScript managers, each with the run command that starts its scripts (the commands'
// texts are pinned where they are printed, in next_steps_test.cc).
std::vector<std::pair<PackageManager, std::string>> js_run_commands();

// Renders `t` and checks that every written text file is free of template syntax and that
// every ".json" file is one complete document.
void expect_complete_files(Template t, PackageManager manager, FrameworkVersion version);

// What the framework configuration of a web template holds about its frontend.
struct FrontendCase {
  Template t;
  std::string dev_script;  // the script that starts the dev server, such as " dev"
  std::string dist;        // the frontend dist as written, for the project "my-desk-app"
  bool with_global = false;
};

// Renders "my-desk-app" with `manager`, whose run command is `run`, and checks the
// configuration's build entries in file order and where withGlobalKodra stands.
void expect_frontend_config(const FrontendCase& c, PackageManager manager, const std::string& run,
                            FrameworkVersion version);

// The package.json of a template under version 2; version 1 differs only in the framework
// packages.
struct PackageCase {
  Template t;
  std::vector<std::string> keys;
  Pairs scripts;           // before "kodra"
  Pairs dependencies;      // before the framework packages
  Pairs dev_dependencies;  // without "@kodra-apps/cli"
  bool cli_first = false;  // "@kodra-apps/cli" opens devDependencies instead of closing them
};

// Renders "my-desk-app" with npm and checks its package.json against `c`.
void expect_package_manifest(const PackageCase& c, FrameworkVersion version);

// The Vite configuration of a template.
struct ViteCase {
  Template t;
  std::string file;
  std::string plugin_import;  // the line after the defineConfig import; empty: no plugin
  std::string plugin_use;     // such as "plugins: [vue()],"
  bool typed = false;         // suppresses the type error about `process`
};

// Renders with npm and checks the shape of the Vite configuration under `version`.
void expect_vite_config(const ViteCase& c, FrameworkVersion version);

}  // namespace kodra::testing
