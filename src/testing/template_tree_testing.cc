/*
 * Renders whole projects and checks what was written. The checks go through render_project, which
 * returns the files as a map from relative path to content, so they work in memory after the
 * scratch directory is gone. Each check then compares the tree, the JSON members or the text of
 * the Vite configuration with a case's expectations, adjusted for the framework version.
 * SCOPED_TRACE names the template and version in each failure, as one test may call a check for
 * many combinations.
 */
#include "testing/template_tree_testing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "template/project.h"
#include "testing/render_testing.h"

namespace kodra::testing {

Result<ProjectFiles> render_project(Template t, PackageManager manager, FrameworkVersion version,
                                    const std::string& name) {
  // Removed with its content when this function returns, so the files are read into the map before
  // that.
  ScratchDir scratch;
  if (scratch.path().empty()) return fail("cannot create a scratch directory");
  Project project = make_project(t, manager, version, scratch.path(), name);
  Status rendered = render_into_target(project);
  if (!rendered) return fail(rendered.error());
  ProjectFiles files;
  // The listed paths are relative to the project directory, which is why it is put in front again
  // for reading but left out of the keys.
  for (const std::string& path : list_files(project.target_dir)) {
    files[path] = read_file(project.target_dir + "/" + path);
  }
  return files;
}

std::set<std::string> skeleton_paths(FrameworkVersion version) {
  std::set<std::string> paths = {
      "src-kodra/kodra.conf.json", "src-kodra/Cargo.toml",  "src-kodra/.gitignore",
      "src-kodra/build.rs",        "src-kodra/src/main.rs",
  };
  // Version 1 has 5 files and 16 icons, 21 paths in all; these two make 23 under version 2.
  if (version == FrameworkVersion::kV2) {
    paths.insert("src-kodra/capabilities/default.json");
    paths.insert("src-kodra/src/lib.rs");
  }
  static constexpr const char* kIcons[] = {
      "32x32.png",
      "128x128.png",
      "128x128@2x.png",
      "icon.png",
      "icon.ico",
      "icon.icns",
      "Square30x30Logo.png",
      "Square44x44Logo.png",
      "Square71x71Logo.png",
      "Square89x89Logo.png",
      "Square107x107Logo.png",
      "Square142x142Logo.png",
      "Square150x150Logo.png",
      "Square284x284Logo.png",
      "Square310x310Logo.png",
      "StoreLogo.png",
  };
  for (const char* icon : kIcons) paths.insert(std::string("src-kodra/icons/") + icon);
  return paths;
}

void expect_tree(Template t, PackageManager manager, FrameworkVersion version,
                 const std::set<std::string>& template_paths) {
  SCOPED_TRACE(std::string(t.key()) + " with " + std::string(manager.name()) + " under v" +
               std::string(version.number()));
  Result<ProjectFiles> files = render_project(t, manager, version);
  // A failed assertion returns from this function, so the dereferences below need a rendered
  // project.
  ASSERT_TRUE(files.has_value()) << files.error().to_string();
  std::set<std::string> expected = skeleton_paths(version);
  expected.insert(template_paths.begin(), template_paths.end());
  // Two passes, one in each direction: this one finds expected paths that were not written, the
  // next one written paths that nobody expected.
  for (const std::string& path : expected) {
    EXPECT_TRUE(files->contains(path)) << "missing: " << path;
  }
  for (const auto& [path, content] : *files) {
    EXPECT_TRUE(expected.contains(path)) << "unexpected: " << path;
  }
}

std::string trace(Template t, FrameworkVersion version) {
  return std::string(t.key()) + " under v" + std::string(version.number());
}

ProjectFiles render_or_fail(Template t, PackageManager manager, FrameworkVersion version,
                            const std::string& name) {
  Result<ProjectFiles> files = render_project(t, manager, version, name);
  // EXPECT and not ASSERT, because gtest's fatal assertions work only in functions returning void.
  // The error is read only when the check fails, as the streamed message is not evaluated
  // otherwise.
  EXPECT_TRUE(files.has_value()) << files.error().to_string();
  return files ? *files : ProjectFiles{};
}

std::vector<std::pair<PackageManager, std::string>> js_run_commands() {
  std::vector<std::pair<PackageManager, std::string>> commands;
  for (PackageManager manager :
       FrontendLanguage(FrontendLanguage::kTypeScriptJavaScript).managers()) {
    commands.emplace_back(manager, manager.run_command());
  }
  return commands;
}

void expect_complete_files(Template t, PackageManager manager, FrameworkVersion version) {
  SCOPED_TRACE(trace(t, version) + " with " + std::string(manager.name()));
  for (const auto& [path, content] : render_or_fail(t, manager, version)) {
    // Images are binary and could hold these byte pairs by chance, so they are left out of the
    // search.
    if (path.starts_with("src-kodra/icons/") || path.ends_with(".png")) continue;
    EXPECT_EQ(content.find("{%"), std::string::npos) << path;
    EXPECT_EQ(content.find("%}"), std::string::npos) << path;
    if (path.ends_with(".json")) {
      Result<JsonValue> json = parse_json(content);
      EXPECT_TRUE(json.has_value()) << path << ": " << json.error().to_string();
    }
  }
}

void expect_frontend_config(const FrontendCase& c, PackageManager manager, const std::string& run,
                            FrameworkVersion version) {
  SCOPED_TRACE(trace(c.t, version) + " with " + std::string(manager.name()));
  ProjectFiles files = render_or_fail(c.t, manager, version, "my-desk-app");
  // For a file that was not written, operator[] adds an empty text, so a failed render reaches the
  // parser as empty input.
  Result<JsonValue> config = parse_json(files["src-kodra/kodra.conf.json"]);
  ASSERT_TRUE(config.has_value()) << config.error().to_string();
  const JsonValue* build = config->find("build");
  ASSERT_NE(build, nullptr);
  const bool v2 = version == FrameworkVersion::kV2;
  Pairs expected;
  if (v2) {
    // `dev_script` brings its own leading space: a `run` of "x" with " dev" gives "x dev". An
    // empty one would leave the run command alone.
    expected = {{"beforeDevCommand", run + c.dev_script},
                {"devUrl", "http://localhost:1420"},
                {"beforeBuildCommand", run + " build"},
                {"frontendDist", c.dist}};
  } else {
    expected = {{"beforeDevCommand", run + c.dev_script},
                {"beforeBuildCommand", run + " build"},
                {"devPath", "http://localhost:1420"},
                {"distDir", c.dist}};
    // The global switch is a boolean inside "build" under version 1, so it shows up among the
    // members compared below, as the placeholder "<bool>" and after "distDir". Its real value is
    // checked further down.
    if (c.with_global) expected.emplace_back("withGlobalKodra", "<bool>");
  }
  // Vectors of pairs compare in order, so entries that are right but rearranged fail too.
  EXPECT_EQ(build->string_members(), expected);
  // Version 1 keeps the global object's switch in "build", version 2 in "app".
  const JsonValue* app = config->find("app");
  // "app" must exist under version 2 and be absent under version 1. Fatal, because `holder` is
  // `app` under version 2 and is dereferenced without another check.
  ASSERT_EQ(app != nullptr, v2);
  const JsonValue* holder = v2 ? app : build;
  const JsonValue* other = v2 ? build : app;
  const JsonValue* with_global = holder->find("withGlobalKodra");
  if (c.with_global) {
    ASSERT_NE(with_global, nullptr);
    EXPECT_EQ(with_global->kind, JsonValue::kBool);
    EXPECT_TRUE(with_global->boolean);
  } else {
    EXPECT_EQ(with_global, nullptr);
  }
  // Under version 1 `other` is the absent "app" and therefore null; under version 2 it is "build",
  // which must not hold the switch as well.
  if (other != nullptr) {
    EXPECT_EQ(other->find("withGlobalKodra"), nullptr);
  }
}

void expect_package_manifest(const PackageCase& c, FrameworkVersion version) {
  SCOPED_TRACE(trace(c.t, version));
  ProjectFiles files = render_or_fail(c.t, PackageManager::kNpm, version, "my-desk-app");
  Result<JsonValue> json = parse_json(files["package.json"]);
  ASSERT_TRUE(json.has_value()) << json.error().to_string();
  EXPECT_EQ(json->keys(), c.keys);
  EXPECT_EQ(json->string_at("name"), "my-desk-app");
  EXPECT_EQ(json->string_at("version"), "0.1.0");
  if (const JsonValue* priv = json->find("private")) {
    EXPECT_EQ(priv->kind, JsonValue::kBool);
    EXPECT_TRUE(priv->boolean);
  }
  // The keys above say which of these a template has.
  if (json->find("type")) {
    EXPECT_EQ(json->string_at("type"), "module");
  }
  if (json->find("description")) {
    EXPECT_EQ(json->string_at("description"), "");
  }
  if (json->find("license")) {
    EXPECT_EQ(json->string_at("license"), "MIT");
  }

  const bool v2 = version == FrameworkVersion::kV2;
  const std::string major = v2 ? "^2" : "^1";
  Pairs scripts = c.scripts;
  // The framework's additions are placed around the case's own entries, because the comparisons at
  // the end depend on order. For example, scripts of "dev" and "build" must be followed by "kodra"
  // as the last one.
  scripts.emplace_back("kodra", "kodra");
  Pairs dependencies = c.dependencies;
  dependencies.emplace_back("@kodra-apps/api", major);
  // The opener plugin is expected only under version 2, directly after the API package.
  if (v2) dependencies.emplace_back("@kodra-apps/plugin-opener", "^2");
  Pairs dev_dependencies = c.dev_dependencies;
  if (c.cli_first) {
    dev_dependencies.insert(dev_dependencies.begin(), {"@kodra-apps/cli", major});
  } else {
    dev_dependencies.emplace_back("@kodra-apps/cli", major);
  }
  // An absent object gives a marker pair instead of a null dereference, so the failed comparison
  // shows which key is missing.
  auto members = [&](const char* key) {
    const JsonValue* object = json->find(key);
    return object ? object->string_members() : Pairs{{"<missing>", key}};
  };
  EXPECT_EQ(members("scripts"), scripts);
  EXPECT_EQ(members("dependencies"), dependencies);
  EXPECT_EQ(members("devDependencies"), dev_dependencies);
}

void expect_vite_config(const ViteCase& c, FrameworkVersion version) {
  SCOPED_TRACE(trace(c.t, version));
  // The map is a temporary, so the text is copied out of it before it goes away.
  const std::string config = render_or_fail(c.t, PackageManager::kNpm, version)[c.file];
  auto contains = [&](const std::string& part) { return config.find(part) != std::string::npos; };
  // Joining both parts requires the plugin import to follow the defineConfig line directly. With
  // an empty import only the first line is pinned here.
  EXPECT_TRUE(config.starts_with("import { defineConfig } from \"vite\";\n" + c.plugin_import))
      << config;
  for (const std::string& text : std::vector<std::string>{
           "export default defineConfig(async () => ({", "clearScreen: false,", "port: 1420,",
           "strictPort: true,", "ignored: [\"**/src-kodra/**\"],"}) {
    EXPECT_TRUE(contains(text)) << text;
  }
  if (c.plugin_use.empty()) {
    EXPECT_FALSE(contains("plugins:"));
    // The leading newline exempts the import on the very first line, so this means that no second
    // import exists.
    EXPECT_FALSE(contains("\nimport "));
  } else {
    EXPECT_TRUE(contains(c.plugin_use)) << c.plugin_use;
  }
  const bool v2 = version == FrameworkVersion::kV2;
  const std::string host_line = "const host = process.env.KODRA_DEV_HOST;\n";
  const std::string expect_error = "// @ts-expect-error process is a nodejs global\n";
  // Comparing with `v2` checks both ways: the text must be there under version 2 and must be gone
  // under version 1.
  EXPECT_EQ(contains("KODRA_DEV_HOST"), v2);
  EXPECT_EQ(contains(host_line), v2);
  EXPECT_EQ(contains("host: host || false,"), v2);
  EXPECT_EQ(contains("protocol: \"ws\","), v2);
  EXPECT_EQ(contains("port: 1421,"), v2);
  EXPECT_EQ(contains("      : undefined,\n    watch: {"), v2);
  // The suppression has to stand directly above the line that reads `process`, so the two are
  // searched as one text. The next check rules out a suppression elsewhere in untyped or version 1
  // configurations.
  EXPECT_EQ(contains(expect_error + host_line), v2 && c.typed);
  EXPECT_EQ(contains("@ts-expect-error"), v2 && c.typed);
  // The conditional lines leave no blank line or half line behind under either version.
  EXPECT_FALSE(contains("\n\n\n"));
  // Under version 1 "watch" follows "strictPort" directly; under version 2 the host settings stand
  // between them.
  EXPECT_EQ(contains("strictPort: true,\n    watch: {"), !v2);
}

}  // namespace kodra::testing
