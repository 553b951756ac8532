// Files that only one package manager reads: pnpm's workspace settings, which name the
// dependencies whose install scripts may run, and deno's task that lets Angular's build end.
// Every other manager gets the project it always got.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"
#include "testing/template_tree_testing.h"

namespace kodra::testing {
namespace {

// The lines of a YAML or JSONC file that are not comments.
std::string settings(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && (line[start] == '#' || line.compare(start, 2, "//") == 0)) {
      continue;
    }
    out += line + "\n";
  }
  return out;
}

std::string pnpm_settings(Template t) {
  if (t == Template::kVanilla) return "";  // nothing it installs has an install script
  if (t == Template::kAngular) {
    return "packages:\n  - .\nallowBuilds:\n  esbuild: true\n  nice-napi: false\n"
           "onlyBuiltDependencies:\n  - esbuild\nignoredBuiltDependencies:\n  - nice-napi\n";
  }
  return "packages:\n  - .\nallowBuilds:\n  esbuild: true\nonlyBuiltDependencies:\n  - esbuild\n";
}

TEST(ManagerFiles, OnlyPnpmAndDenoProjectsGetTheirOwnFiles) {
  const std::vector<PackageManager> js_managers =
      FrontendLanguage(FrontendLanguage::kTypeScriptJavaScript).managers();
  for (Template t : accepted_templates(PackageManager::kNpm)) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      ProjectFiles npm = render_or_fail(t, PackageManager::kNpm, version);
      std::set<std::string> npm_paths;
      for (const auto& [path, content] : npm) npm_paths.insert(path);
      for (PackageManager manager : js_managers) {
        SCOPED_TRACE(trace(t, version) + " with " + std::string(manager.name()));
        ProjectFiles files = render_or_fail(t, manager, version);
        std::set<std::string> own;
        for (const auto& [path, content] : files) {
          if (!npm_paths.contains(path)) own.insert(path);
        }
        std::set<std::string> expected;
        if (manager == PackageManager::kPnpm && !pnpm_settings(t).empty()) {
          expected.insert("pnpm-workspace.yaml");
          EXPECT_EQ(settings(files["pnpm-workspace.yaml"]), pnpm_settings(t));
        }
        if (manager == PackageManager::kDeno && t == Template::kAngular) {
          expected.insert("deno.jsonc");
          EXPECT_EQ(
              settings(files["deno.jsonc"]),
              "{\n  \"tasks\": {\n    \"build\": \"NG_BUILD_PARALLEL_TS=0 ng build\"\n  }\n}\n");
        }
        EXPECT_EQ(own, expected);
        EXPECT_EQ(files.size(), npm.size() + expected.size());
      }
    }
  }
}

}  // namespace
}  // namespace kodra::testing
