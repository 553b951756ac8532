// What each package manager reads about the dependencies whose install scripts may run:
// npm's, Yarn's and bun's settings in the package.json that they all share (each ignores the
// others'), pnpm's in a workspace file of its own, deno's and Yarn's log filter for Angular in
// theirs; and deno's task that lets Angular's build end. Every other manager gets the project
// it always got.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"
#include "testing/json_testing.h"
#include "testing/template_tree_testing.h"

namespace kodra::testing {
namespace {

// Every template a JavaScript manager generates, and those managers.
std::vector<Template> web_templates() { return accepted_templates(PackageManager::kNpm); }
std::vector<PackageManager> js_managers() {
  return FrontendLanguage(FrontendLanguage::kTypeScriptJavaScript).managers();
}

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

// The dependencies whose scripts every manager runs, and those it declines: esbuild's checks
// that its binary for this machine is in place; Angular's build also brings nice-napi, which
// would compile where none of its prebuilt binaries fits and only lowers the priority of the
// build's threads.
// bun cannot decline a script without saying so at every install, so it trusts the declined
// ones too (nice-napi's finds its prebuilt binary or compiles it).
struct ScriptRule {
  std::vector<std::string> allowed;
  std::vector<std::string> declined;
  std::vector<std::string> trusted_by_bun;
};

ScriptRule script_rule(Template t) {
  if (t == Template::kVanilla) return {};
  if (t == Template::kAngular) return {{"esbuild"}, {"nice-napi"}, {"esbuild", "nice-napi"}};
  return {{"esbuild"}, {}, {"esbuild"}};
}

// pnpm's workspace file for the rule: the setting of pnpm 10.26 and later, then the lists of
// the earlier pnpm 10 releases.
std::string pnpm_settings(Template t) {
  const ScriptRule rule = script_rule(t);
  if (rule.allowed.empty()) return "";
  std::string out = "packages:\n  - .\nallowBuilds:\n";
  for (const std::string& name : rule.allowed) out += "  " + name + ": true\n";
  for (const std::string& name : rule.declined) out += "  " + name + ": false\n";
  out += "onlyBuiltDependencies:\n";
  for (const std::string& name : rule.allowed) out += "  - " + name + "\n";
  if (!rule.declined.empty()) out += "ignoredBuiltDependencies:\n";
  for (const std::string& name : rule.declined) out += "  - " + name + "\n";
  return out;
}

TEST(ManagerFiles, EveryManagerAllowsTheSameScriptsInItsOwnField) {
  for (Template t : web_templates()) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(trace(t, version));
      const ScriptRule rule = script_rule(t);
      ProjectFiles files = render_or_fail(t, PackageManager::kNpm, version);
      const JsonValue manifest = json_or_fail(files["package.json"], "package.json");
      if (rule.allowed.empty()) {
        for (const char* field : {"allowScripts", "dependenciesMeta", "trustedDependencies"}) {
          EXPECT_EQ(manifest.find(field), nullptr) << field;
        }
        continue;
      }
      // npm: a name to true runs its scripts, to false declines them without a word.
      Pairs npm;
      for (const std::string& name : rule.allowed) npm.emplace_back(name, "true");
      for (const std::string& name : rule.declined) npm.emplace_back(name, "false");
      Pairs npm_written;
      for (const auto& [name, value] : member(manifest, "allowScripts").members) {
        npm_written.emplace_back(name, value.kind == JsonValue::kBool
                                           ? (value.boolean ? "true" : "false")
                                           : "<not a boolean>");
      }
      EXPECT_EQ(npm_written, npm);
      // Yarn 2 and later: `built` of each.
      Pairs yarn_written;
      for (const auto& [name, meta] : member(manifest, "dependenciesMeta").members) {
        EXPECT_EQ(meta.keys(), std::vector<std::string>{"built"}) << name;
        const JsonValue& built = member(meta, "built");
        yarn_written.emplace_back(name, built.kind == JsonValue::kBool
                                            ? (built.boolean ? "true" : "false")
                                            : "<not a boolean>");
      }
      EXPECT_EQ(yarn_written, npm);
      // bun: the list replaces its own default list.
      std::vector<std::string> bun_written;
      for (const JsonValue& item : member(manifest, "trustedDependencies").items) {
        bun_written.push_back(item.kind == JsonValue::kString ? item.text : "<not a string>");
      }
      EXPECT_EQ(bun_written, rule.trusted_by_bun);
    }
  }
}

TEST(ManagerFiles, OnlyPnpmYarnAndDenoProjectsGetTheirOwnFiles) {
  for (Template t : web_templates()) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      ProjectFiles npm = render_or_fail(t, PackageManager::kNpm, version);
      std::set<std::string> npm_paths;
      for (const auto& [path, content] : npm) npm_paths.insert(path);
      for (PackageManager manager : js_managers()) {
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
          EXPECT_EQ(settings(files["deno.jsonc"]),
                    "{\n  \"tasks\": {\n    \"build\": \"NG_BUILD_PARALLEL_TS=0 ng build\"\n  },\n"
                    "  \"allowScripts\": {\n    \"deny\": [\"npm:nice-napi\"]\n  }\n}\n");
        }
        // Yarn 2 and later say at every install that a build was declined, unless told not to.
        if (manager == PackageManager::kYarn && t == Template::kAngular) {
          expected.insert(".yarnrc.yml");
          EXPECT_EQ(
              settings(files[".yarnrc.yml"]),
              "logFilters:\n  - pattern: \"nice-napi@npm:* lists build scripts, but its build has "
              "been explicitly disabled through configuration.\"\n    level: discard\n");
        }
        EXPECT_EQ(own, expected);
        EXPECT_EQ(files.size(), npm.size() + expected.size());
      }
    }
  }
}

}  // namespace
}  // namespace kodra::testing
