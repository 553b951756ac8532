// The web-frontend templates, those that the JavaScript managers accept, rendered through
// the build's template tree under every framework version. vanilla's own tree,
// configuration and package manifest are checked with the skeleton (base_template_test.cc).
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "package_manager/package_manager.h"
#include "render/embedded_assets.h"
#include "template/framework_version.h"
#include "template/template.h"
#include "testing/template_tree_testing.h"

namespace kodra::testing {
namespace {

// Picks out the TypeScript flavors among the component pages, where the demo calls
// `invoke<string>(...)` instead of plain `invoke(...)`. The other TypeScript templates, such as
// kVueTs, give false. They have no entry in kComponentPages, which is the only table this is asked
// about.
bool typed(Template t) {
  return t == Template::kReactTs || t == Template::kSolidTs || t == Template::kPreactTs;
}

// The embedded bytes at `path`, or a marker that no written file can equal.
std::string stored(const std::string& path) {
  auto file = EmbeddedAssets::templates().get(path);
  // The marker carries the path, so a failed comparison prints which asset was missing instead of
  // dereferencing an empty optional. The bytes are copied, which lets callers append to the result
  // and keep it.
  return file ? std::string(file->bytes()) : "<not in the store: " + path + ">";
}

// An empty `part` is found in any text, so an expected string must not be empty or its check
// proves nothing.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each template has one path set, and that same set is passed for every framework version. A file
// that is written under only one version therefore cannot be expressed in this table. The
// JavaScript sets are written out in full, and most TypeScript sets are derived from them, so a
// file added to a JavaScript set reaches its TypeScript flavor as well.
TEST(WebTemplates, WriteExactlyTheirFilesAndTheSkeleton) {
  const std::set<std::string> vue = {
      "package.json",    "vite.config.js",   "index.html",         ".vscode/extensions.json",
      "README.md",       ".gitignore",       "src/App.vue",        "src/main.js",
      "public/vite.svg", "public/kodra.svg", "src/assets/vue.svg",
  };
  const std::set<std::string> svelte = {
      "package.json",
      "vite.config.js",
      "svelte.config.js",
      "jsconfig.json",
      ".vscode/extensions.json",
      ".vscode/settings.json",
      "README.md",
      ".gitignore",
      "src/app.html",
      "src/routes/+layout.js",
      "src/routes/+page.svelte",
      "static/vite.svg",
      "static/kodra.svg",
      "static/favicon.png",
      "static/svelte.svg",
  };
  // Derives one flavor's set from another. `paths` is taken by value, so the original set stays
  // usable for its own case. Erasing a name that is not in the set does nothing here, so each old
  // name has to match the base list exactly. For kVueTs the 11 Vue paths keep their number through
  // two renames and then gain three files, which gives 14.
  auto swap = [](std::set<std::string> paths, const std::vector<Pairs::value_type>& changes,
                 const std::set<std::string>& added) {
    for (const auto& [from, to] : changes) {
      paths.erase(from);
      paths.insert(to);
    }
    paths.insert(added.begin(), added.end());
    return paths;
  };
  const std::set<std::string> react = {
      "package.json", "vite.config.js",       "index.html",      ".vscode/extensions.json",
      "README.md",    ".gitignore",           "src/App.jsx",     "src/App.css",
      "src/main.jsx", "src/assets/react.svg", "public/vite.svg", "public/kodra.svg",
  };
  const std::set<std::string> solid = {
      "package.json",    "vite.config.js",   "index.html",          "README.md",
      ".gitignore",      "src/App.jsx",      "src/App.css",         "src/index.jsx",
      "public/vite.svg", "public/kodra.svg", "src/assets/logo.svg",
  };
  const std::set<std::string> preact = {
      "package.json",    "vite.config.js",
      "index.html",      ".vscode/extensions.json",
      "README.md",       ".gitignore",
      "src/App.jsx",     "src/App.css",
      "src/main.jsx",    "src/assets/preact.svg",
      "public/vite.svg", "public/kodra.svg",
  };
  // The TypeScript flavor: the JavaScript sources renamed, plus the compiler settings.
  auto typescript = [](std::set<std::string> paths, const std::string& entry,
                       const std::set<std::string>& added) {
    // The pairs are a temporary in the range expression, and the loop keeps it alive until the
    // last iteration. `entry` is the stem of the entry script: "main" for React and Preact,
    // "index" for Solid, so Solid's src/index.jsx becomes src/index.tsx.
    for (const auto& [from, to] : Pairs{{"vite.config.js", "vite.config.ts"},
                                        {"src/App.jsx", "src/App.tsx"},
                                        {"src/" + entry + ".jsx", "src/" + entry + ".tsx"}}) {
      // The count of erased elements must be 1, so a base list that no longer holds the JavaScript
      // name fails here and names it. This has to be an EXPECT: a fatal ASSERT returns without a
      // value and would not compile in a lambda that returns a set.
      EXPECT_EQ(paths.erase(from), 1u) << from;
      paths.insert(to);
    }
    // These three come with each TypeScript flavor built here. React's 12 paths become 15. Solid's
    // 11 become 15 too, because its flavor also passes .vscode/extensions.json in `added`, a file
    // that plain Solid does not have.
    paths.insert({"tsconfig.json", "tsconfig.node.json", "src/vite-env.d.ts"});
    paths.insert(added.begin(), added.end());
    return paths;
  };
  // kSvelteTs renames its compiler settings and its layout script but keeps vite.config.js, and
  // the Vite test below names the same file for it. kVanillaTs and kAngular are listed in full
  // because no JavaScript set in this test is close enough to derive them from.
  const std::pair<Template, std::set<std::string>> cases[] = {
      {Template::kVanillaTs,
       {"package.json", "vite.config.ts", "tsconfig.json", "index.html", ".vscode/extensions.json",
        "README.md", ".gitignore", "src/main.ts", "src/styles.css", "src/assets/typescript.svg",
        "src/assets/kodra.svg", "src/assets/vite.svg"}},
      {Template::kVue, vue},
      {Template::kVueTs,
       swap(vue, {{"vite.config.js", "vite.config.ts"}, {"src/main.js", "src/main.ts"}},
            {"tsconfig.json", "tsconfig.node.json", "src/vite-env.d.ts"})},
      {Template::kSvelte, svelte},
      {Template::kSvelteTs, swap(svelte,
                                 {{"jsconfig.json", "tsconfig.json"},
                                  {"src/routes/+layout.js", "src/routes/+layout.ts"}},
                                 {})},
      {Template::kAngular,
       {"package.json", "angular.json", "tsconfig.json", "tsconfig.app.json",
        ".vscode/extensions.json", "README.md", ".gitignore", "src/index.html", "src/main.ts",
        "src/app/app.component.ts", "src/app/app.component.html", "src/app/app.component.css",
        "src/app/app.config.ts", "src/app/app.routes.ts", "src/assets/angular.svg",
        "src/assets/kodra.svg"}},
      {Template::kReact, react},
      {Template::kReactTs, typescript(react, "main", {})},
      {Template::kSolid, solid},
      {Template::kSolidTs, typescript(solid, "index", {".vscode/extensions.json"})},
      {Template::kPreact, preact},
      {Template::kPreactTs, typescript(preact, "main", {})},
  };
  for (const auto& [t, paths] : cases) {
    for (FrameworkVersion version : FrameworkVersion::all())
      expect_tree(t, PackageManager::kNpm, version, paths);
  }
}

// The package managers' settings of which dependencies' scripts run close every manifest
// (manager_files_test.cc checks their values).
std::vector<std::string> with_script_settings(std::vector<std::string> keys) {
  // The three names go at the end in this order, and the expected keys are an ordered list, so
  // neither their place nor their order is free. The seven keys of a Vite manifest become ten,
  // Angular's six become nine and the library manifests' eight become eleven.
  keys.insert(keys.end(), {"allowScripts", "dependenciesMeta", "trustedDependencies"});
  return keys;
}

// Builds one expected manifest for each template of this file. The values stand by position:
// template, top-level keys in order, scripts, dependencies, devDependencies, and for kVanillaTs
// one more flag. The @kodra-apps packages that the pages import do not appear in these lists.
// Nothing here takes a version, so the same expectations apply to every framework version.
std::vector<PackageCase> package_cases() {
  const std::vector<std::string> vite_keys = with_script_settings(
      {"name", "private", "version", "type", "scripts", "dependencies", "devDependencies"});
  // The keys of the Svelte and Solid manifests, which describe a library.
  const std::vector<std::string> library_keys =
      with_script_settings({"name", "version", "description", "type", "scripts", "license",
                            "dependencies", "devDependencies"});
  // Both Svelte flavors use this list. The JavaScript flavor needs svelte-check and typescript as
  // well, because its `check` script runs svelte-check against jsconfig.json.
  const Pairs svelte_dev = {{"@sveltejs/adapter-static", "^3.0.6"},
                            {"@sveltejs/kit", "^2.9.0"},
                            {"@sveltejs/vite-plugin-svelte", "^5.0.0"},
                            {"svelte", "^5.0.0"},
                            {"svelte-check", "^4.0.0"},
                            {"typescript", "~5.6.2"},
                            {"vite", "^6.0.3"}};
  // `config` is the compiler settings file that the flavor writes, so it has to agree with the
  // path sets of the first test. With "jsconfig.json", `check` becomes "svelte-kit sync &&
  // svelte-check --tsconfig ./jsconfig.json", and `check:watch` is that same command followed by "
  // --watch".
  auto svelte_scripts = [](const std::string& config) {
    std::string check = "svelte-kit sync && svelte-check --tsconfig ./" + config;
    return Pairs{{"dev", "vite dev"},
                 {"build", "vite build"},
                 {"preview", "vite preview"},
                 {"check", check},
                 {"check:watch", check + " --watch"}};
  };
  // The eight Angular packages share one range, so it is written once and the scope is put in
  // front of each name: "core" becomes "@angular/core". The three packages with ranges of their
  // own follow, which makes eleven entries. They are added in the order in which they are
  // expected.
  Pairs angular_deps;
  for (const char* name : {"animations", "common", "compiler", "core", "forms", "platform-browser",
                           "platform-browser-dynamic", "router"}) {
    angular_deps.emplace_back(std::string("@angular/") + name, "^17.0.0");
  }
  angular_deps.insert(angular_deps.end(),
                      {{"rxjs", "~7.8.0"}, {"tslib", "^2.3.0"}, {"zone.js", "~0.14.2"}});
  const Pairs vite_scripts = {
      {"dev", "vite"}, {"build", "vite build"}, {"preview", "vite preview"}};
  // Vite strips types without checking them, so the TypeScript flavors of React and Preact run
  // `tsc` first. The `&&` keeps a type error from reaching the bundling step.
  const Pairs checked_scripts = {
      {"dev", "vite"}, {"build", "tsc && vite build"}, {"preview", "vite preview"}};
  // Solid has one script list for both flavors, so its TypeScript build has no separate `tsc`
  // step. `start` and `dev` run the same command, and the preview command is called `serve` here.
  const Pairs solid_scripts = {
      {"start", "vite"}, {"dev", "vite"}, {"build", "vite build"}, {"serve", "vite preview"}};
  // This list and the next two hold only runtime dependencies, which do not differ between the
  // JavaScript and TypeScript flavors. The plugins and type packages do differ, and are therefore
  // written out in each case.
  const Pairs react = {{"react", "^18.3.1"}, {"react-dom", "^18.3.1"}};
  const Pairs solid = {{"solid-js", "^1.9.3"}};
  const Pairs preact = {{"preact", "^10.25.1"}};
  // kVueTs checks types with `vue-tsc --noEmit`, because plain `tsc` cannot read .vue files. That
  // is why vue-tsc appears in its devDependencies, and the script and the dependency must be
  // changed together.
  return {
      {Template::kVanillaTs,
       vite_keys,
       {{"dev", "vite"}, {"build", "tsc && vite build"}, {"preview", "vite preview"}},
       {},
       {{"vite", "^6.0.3"}, {"typescript", "~5.6.2"}},
       /*cli_first=*/true},
      {Template::kVue,
       vite_keys,
       {{"dev", "vite"}, {"build", "vite build"}, {"preview", "vite preview"}},
       {{"vue", "^3.5.13"}},
       {{"@vitejs/plugin-vue", "^5.2.1"}, {"vite", "^6.0.3"}}},
      {Template::kVueTs,
       vite_keys,
       {{"dev", "vite"}, {"build", "vue-tsc --noEmit && vite build"}, {"preview", "vite preview"}},
       {{"vue", "^3.5.13"}},
       {{"@vitejs/plugin-vue", "^5.2.1"},
        {"typescript", "~5.6.2"},
        {"vite", "^6.0.3"},
        {"vue-tsc", "^2.1.10"}}},
      {Template::kSvelte, library_keys, svelte_scripts("jsconfig.json"), {}, svelte_dev},
      {Template::kSvelteTs, library_keys, svelte_scripts("tsconfig.json"), {}, svelte_dev},
      {Template::kAngular,
       with_script_settings(
           {"name", "version", "scripts", "private", "dependencies", "devDependencies"}),
       {{"ng", "ng"},
        {"start", "ng serve"},
        {"build", "ng build"},
        {"watch", "ng build --watch --configuration development"}},
       angular_deps,
       {{"@angular-devkit/build-angular", "^17.0.0"},
        {"@angular/cli", "^17.0.0"},
        {"@angular/compiler-cli", "^17.0.0"},
        {"@types/jasmine", "~5.1.0"},
        {"jasmine-core", "~5.1.0"},
        {"karma", "~6.4.0"},
        {"karma-chrome-launcher", "~3.2.0"},
        {"karma-coverage", "~2.2.0"},
        {"karma-jasmine", "~5.1.0"},
        {"karma-jasmine-html-reporter", "~2.1.0"},
        {"typescript", "~5.4.0"}}},
      {Template::kReact,
       vite_keys,
       vite_scripts,
       react,
       {{"@vitejs/plugin-react", "^4.3.4"}, {"vite", "^6.0.3"}}},
      {Template::kReactTs,
       vite_keys,
       checked_scripts,
       react,
       {{"@types/react", "^18.3.1"},
        {"@types/react-dom", "^18.3.1"},
        {"@vitejs/plugin-react", "^4.3.4"},
        {"typescript", "~5.6.2"},
        {"vite", "^6.0.3"}}},
      {Template::kSolid,
       library_keys,
       solid_scripts,
       solid,
       {{"vite", "^6.0.3"}, {"vite-plugin-solid", "^2.11.0"}}},
      {Template::kSolidTs,
       library_keys,
       solid_scripts,
       solid,
       {{"typescript", "~5.6.2"}, {"vite", "^6.0.3"}, {"vite-plugin-solid", "^2.11.0"}}},
      {Template::kPreact,
       vite_keys,
       vite_scripts,
       preact,
       {{"@babel/core", "^7.26.0"}, {"@preact/preset-vite", "^2.9.3"}, {"vite", "^6.0.3"}}},
      {Template::kPreactTs,
       vite_keys,
       checked_scripts,
       preact,
       {{"@babel/core", "^7.26.0"},
        {"@preact/preset-vite", "^2.9.3"},
        {"typescript", "~5.6.2"},
        {"vite", "^6.0.3"}}},
  };
}

// Every case is repeated for each version with identical expectations, so a range or script that
// should vary by version would first need a version in package_cases().
TEST(WebTemplates, PackageManifestsListKeysScriptsAndRangesInOrder) {
  for (const PackageCase& c : package_cases()) {
    for (FrameworkVersion version : FrameworkVersion::all()) expect_package_manifest(c, version);
  }
}

// The framework configuration's build commands come from the manifest and the manager's run
// command; rendering every template with every manager also proves that each of their files
// renders.
TEST(WebTemplates, ConfigurationCommandsFollowTheManager) {
  // The second value is the script that starts the dev server, with its own leading space so that
  // it can follow a manager's run command. It has to be a script of the template's manifest:
  // Angular has no `dev`, hence " start". The last path is where the bundler leaves its output.
  // SvelteKit's static adapter writes to build, Vite writes to dist, and Angular's path also
  // contains the package name and "browser".
  const FrontendCase cases[] = {
      {Template::kVanillaTs, " dev", "../dist", /*with_global=*/true},
      {Template::kVue, " dev", "../dist"},
      {Template::kVueTs, " dev", "../dist"},
      {Template::kSvelte, " dev", "../build"},
      {Template::kSvelteTs, " dev", "../build"},
      {Template::kAngular, " start", "../dist/my-desk-app/browser"},
      {Template::kReact, " dev", "../dist"},
      {Template::kReactTs, " dev", "../dist"},
      {Template::kSolid, " dev", "../dist"},
      {Template::kSolidTs, " dev", "../dist"},
      {Template::kPreact, " dev", "../dist"},
      {Template::kPreactTs, " dev", "../dist"},
  };
  for (const FrontendCase& c : cases) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      // Every JavaScript manager is paired with its own run command, so one template yields as
      // many configurations per version as there are managers in that list.
      for (const auto& [manager, run] : js_run_commands()) {
        expect_frontend_config(c, manager, run, version);
      }
    }
    // Managers that never drive these templates still render them without an error.
    for (PackageManager manager : {PackageManager::kCargo, PackageManager::kDotnet}) {
      // Without this trace a failure below would only say that a boolean was false. It supplies
      // the template and the manager of the failing render.
      SCOPED_TRACE(std::string(c.t.key()) + " with " + std::string(manager.name()));
      // Only success is checked, not the contents, because the expected commands above exist just
      // for the managers in js_run_commands().
      EXPECT_TRUE(render_project(c.t, manager, FrameworkVersion::kV2).has_value());
    }
  }
}

TEST(WebTemplates, WrittenFilesAreCompleteJsonAndCarryNoTemplateSyntax) {
  // The templates come from the function that says what npm accepts, not from a table in this
  // test. A template added there is checked here without an edit.
  for (Template t : accepted_templates(PackageManager::kNpm)) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      for (const auto& [manager, run] : js_run_commands()) {
        expect_complete_files(t, manager, version);
      }
    }
  }
}

TEST(WebTemplates, ViteConfigurationsReadTheDevHostUnderVersionTwoOnly) {
  // Each import text includes the semicolon and the line break, so it matches to the end of the
  // line. The default import name is also the function called in the `plugins` text of the table,
  // so `vue` here and `vue()` there belong together.
  const std::string vue = "import vue from \"@vitejs/plugin-vue\";\n";
  const std::string sveltekit = "import { sveltekit } from \"@sveltejs/kit/vite\";\n";
  const std::string react = "import react from \"@vitejs/plugin-react\";\n";
  const std::string solid = "import solid from \"vite-plugin-solid\";\n";
  const std::string preact = "import preact from \"@preact/preset-vite\";\n";
  // The TypeScript files and both Svelte files suppress the type error about `process`.
  const ViteCase cases[] = {
      {Template::kVanillaTs, "vite.config.ts", "", "", true},
      {Template::kVue, "vite.config.js", vue, "plugins: [vue()],", false},
      {Template::kVueTs, "vite.config.ts", vue, "plugins: [vue()],", true},
      {Template::kSvelte, "vite.config.js", sveltekit, "plugins: [sveltekit()],", true},
      {Template::kSvelteTs, "vite.config.js", sveltekit, "plugins: [sveltekit()],", true},
      {Template::kReact, "vite.config.js", react, "plugins: [react()],", false},
      {Template::kReactTs, "vite.config.ts", react, "plugins: [react()],", true},
      {Template::kSolid, "vite.config.js", solid, "plugins: [solid()],", false},
      {Template::kSolidTs, "vite.config.ts", solid, "plugins: [solid()],", true},
      {Template::kPreact, "vite.config.js", preact, "plugins: [preact()],", false},
      {Template::kPreactTs, "vite.config.ts", preact, "plugins: [preact()],", true},
  };
  for (const ViteCase& c : cases) {
    for (FrameworkVersion version : FrameworkVersion::all()) expect_vite_config(c, version);
  }
}

TEST(WebTemplates, StylesheetsHoldTheTemplatesRulesThenTheSharedOne) {
  // Stops the test if the shared stylesheet is missing. Otherwise stored() would return its marker
  // and every comparison below would fail for that one reason.
  ASSERT_TRUE(EmbeddedAssets::templates().get("_assets_/styles.css").has_value());
  const std::string shared = stored("_assets_/styles.css");
  // Describes two kinds of file. A plain stylesheet opens with the template's own rule and ends
  // with the shared sheet. A single-file component opens with markup, so its `first_rule` is empty
  // and that check is skipped, and the shared sheet is followed by the closing style tag.
  struct Sheet {
    Template t;
    std::string file;
    std::string first_rule;     // the template's own rule that opens the file
    std::string shared_before;  // what follows the shared stylesheet in the file
  };
  const Sheet sheets[] = {
      {Template::kVanilla, "src/styles.css", ".logo.vanilla:hover {", ""},
      {Template::kVanillaTs, "src/styles.css", ".logo.vite:hover {", ""},
      {Template::kAngular, "src/app/app.component.css", ".logo.angular:hover {", ""},
      {Template::kVue, "src/App.vue", "", "</style>\n"},
      {Template::kVueTs, "src/App.vue", "", "</style>\n"},
      {Template::kSvelte, "src/routes/+page.svelte", "", "</style>\n"},
      {Template::kSvelteTs, "src/routes/+page.svelte", "", "</style>\n"},
  };
  for (const Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.t.key());
    // render_or_fail returns the files by value, and the element belongs to that temporary. The
    // text must be copied into a string before the statement ends, since a reference would dangle
    // on the next line.
    const std::string text =
        render_or_fail(sheet.t, PackageManager::kNpm, FrameworkVersion::kV2)[sheet.file];
    // The shared stylesheet has to appear unchanged and last. For src/App.vue the expected ending
    // is the whole sheet followed directly by "</style>\n", so even a blank line between the two
    // fails.
    EXPECT_TRUE(text.ends_with(shared + sheet.shared_before));
    if (!sheet.first_rule.empty()) {
      EXPECT_TRUE(text.starts_with(sheet.first_rule));
    }
  }
  // vue keeps its logo rules scoped and the shared stylesheet global.
  const std::string app =
      render_or_fail(Template::kVue, PackageManager::kNpm, FrameworkVersion::kV2)["src/App.vue"];
  EXPECT_NE(app.find("<style scoped>\n.logo.vite:hover"), std::string::npos);
  // Opening tag, stylesheet and closing tag are searched as one string, so the global block may
  // hold nothing besides the shared rules. A template rule placed in it would break the match.
  EXPECT_NE(app.find("<style>\n" + shared + "</style>\n"), std::string::npos);
  const std::string page = render_or_fail(Template::kSvelte, PackageManager::kNpm,
                                          FrameworkVersion::kV2)["src/routes/+page.svelte"];
  EXPECT_NE(page.find(".logo.svelte-kit:hover"), std::string::npos);
  // A missing text gives npos, the largest value, so this comparison alone would not notice a
  // missing shared sheet. The loop above has already required that sheet at the end of the same
  // page, which leaves only the order to prove here.
  EXPECT_LT(page.find(".logo.svelte-kit:hover"), page.find(shared));
  // The JSX templates' App.css: the template's own rules, byte for byte, then the shared
  // stylesheet.
  const std::pair<Template, std::string> hover_rules[] = {
      {Template::kReact, ".logo.react:hover {\n  filter: drop-shadow(0 0 2em #61dafb);\n}\n"},
      {Template::kReactTs, ".logo.react:hover {\n  filter: drop-shadow(0 0 2em #61dafb);\n}\n"},
      {Template::kSolid, ".logo.solid:hover {\n  filter: drop-shadow(0 0 2em #2f5d90);\n}\n"},
      {Template::kSolidTs, ".logo.solid:hover {\n  filter: drop-shadow(0 0 2em #2f5d90);\n}\n"},
      {Template::kPreact, ".logo.preact:hover {\n  filter: drop-shadow(0 0 2em #673ab8);\n}\n"},
      {Template::kPreactTs, ".logo.preact:hover {\n  filter: drop-shadow(0 0 2em #673ab8);\n}\n"},
  };
  for (const auto& [t, framework_rule] : hover_rules) {
    SCOPED_TRACE(t.key());
    // Reads the template's own App.css from the store under its key, so each flavor is looked up
    // under its own directory. If it is missing, the marker fails the next check and is printed
    // with it.
    const std::string own = stored("template-" + std::string(t.key()) + "/src/App.css");
    EXPECT_TRUE(own.starts_with(".logo.vite:hover {\n  filter: drop-shadow(0 0 2em #747bff);\n}\n"))
        << own;
    EXPECT_TRUE(own.ends_with(framework_rule)) << own;
    for (FrameworkVersion version : FrameworkVersion::all()) {
      // The result must be the two stored files joined with nothing between them. That yields
      // well-formed lines because `own` was just required to end in "}\n". The comparison runs for
      // every version, so the stylesheet may not depend on it.
      EXPECT_EQ(render_or_fail(t, PackageManager::kNpm, version)["src/App.css"], own + shared);
    }
  }
}

// The images come from the shared assets unchanged, under the names the pages load them by.
TEST(WebTemplates, LogosAreTheSharedAssets) {
  // Each pair gives the asset's name in the store and the path it is written to. The two can
  // differ: solid.svg is written as logo.svg, the name that the Solid pages import.
  const std::pair<Template, Pairs> logos[] = {
      {Template::kReact, {{"react.svg", "src/assets/react.svg"}}},
      {Template::kSolidTs, {{"solid.svg", "src/assets/logo.svg"}}},
      {Template::kPreact, {{"preact.svg", "src/assets/preact.svg"}}},
  };
  for (const auto& [t, own] : logos) {
    SCOPED_TRACE(t.key());
    ProjectFiles files = render_or_fail(t, PackageManager::kNpm, FrameworkVersion::kV2);
    // The table is const, so the template's logo is copied before the two common images are added.
    // Each template is then checked for three images.
    Pairs all = own;
    all.insert(all.end(), {{"vite.svg", "public/vite.svg"}, {"kodra.svg", "public/kodra.svg"}});
    for (const auto& [asset, path] : all) {
      // The two sides cannot agree by both being absent. A file that was not written reads as an
      // empty string, while a missing asset reads as the marker text.
      EXPECT_EQ(files[path], stored("_assets_/" + asset)) << path;
    }
  }
}

// A JSX component page (react, solid, preact and their TypeScript flavors).
struct ComponentPage {
  Template t;
  std::string framework;   // as the texts name it
  std::string app;         // the component with the demo
  // Written relative to the component, as in its import: "./assets/logo.svg" in src/App.jsx is the
  // project file src/assets/logo.svg.
  std::string logo;        // the framework logo's import
  std::string home;        // the framework's home page
  // Ends with the equals sign, so a quoted value can be put straight behind it.
  std::string class_attr;  // how the framework writes the class attribute
};

// The two flavors of a framework differ only in the component's extension, .jsx or .tsx. Solid and
// Preact accept the plain HTML `class` attribute, while React needs `className`.
const ComponentPage kComponentPages[] = {
    {Template::kReact, "React", "src/App.jsx", "./assets/react.svg", "https://react.dev",
     "className="},
    {Template::kReactTs, "React", "src/App.tsx", "./assets/react.svg", "https://react.dev",
     "className="},
    {Template::kSolid, "Solid", "src/App.jsx", "./assets/logo.svg", "https://solidjs.com",
     "class="},
    {Template::kSolidTs, "Solid", "src/App.tsx", "./assets/logo.svg", "https://solidjs.com",
     "class="},
    {Template::kPreact, "Preact", "src/App.jsx", "./assets/preact.svg", "https://preactjs.com",
     "class="},
    {Template::kPreactTs, "Preact", "src/App.tsx", "./assets/preact.svg", "https://preactjs.com",
     "class="},
};

// Two loops cover two kinds of pages. The first searches a markup file and a script file, which
// may be the same one, and the second searches a single JSX component. Both then check that
// `invoke` comes from the module of the rendered version ("core" for kV2, "kodra" otherwise), that
// the guide link suits that version, and that nothing belonging to the other version is left.
TEST(WebTemplates, DemoPagesShowTheTextsAndCallGreetThroughTheVersionsModule) {
  // Pages whose markup and script stand apart (or in one single-file component).
  struct MarkupPage {
    Template t;
    std::string file;    // the file with the markup
    std::string script;  // the file that calls invoke
    // Searched in the markup and the script together, so an entry may come from either file.
    std::vector<std::string> texts;
    bool global = false;  // takes invoke from the global object instead of importing it
  };
  const std::string vue_texts[] = {"<h1>Welcome to Kodra + Vue</h1>",
                                   "<p>Click on the Kodra, Vite, and Vue logos to learn more.</p>",
                                   "class=\"logo vite\"", "class=\"logo vue\"",
                                   "@submit.prevent=\"greet\""};
  const std::string svelte_texts[] = {
      "<h1>Welcome to Kodra + Svelte</h1>",
      "<p>Click on the Kodra, Vite, and SvelteKit logos to learn more.</p>", "class=\"logo vite\"",
      "class=\"logo svelte-kit\"", "event.preventDefault();"};
  // What the two pages without a framework share: the ids in the markup and the script lines that
  // look them up. The ids must agree on both sides, as in `id="greet-msg"` and
  // `querySelector("#greet-msg")`.
  const std::vector<std::string> static_page = {"<form class=\"row\" id=\"greet-form\">",
                                                "<p id=\"greet-msg\"></p>",
                                                "addEventListener(\"DOMContentLoaded\"",
                                                "querySelector(\"#greet-input\")",
                                                "querySelector(\"#greet-msg\")",
                                                "querySelector(\"#greet-form\")",
                                                "e.preventDefault();"};
  // Takes the first list by value and extends that copy, so `static_page` can serve both vanilla
  // pages.
  auto with = [](std::vector<std::string> texts, const std::vector<std::string>& more) {
    texts.insert(texts.end(), more.begin(), more.end());
    return texts;
  };
  const MarkupPage pages[] = {
      {Template::kVanilla, "src/index.html", "src/main.js",
       with(static_page, {"<h1>Welcome to Kodra</h1>",
                          "<p>Click on the Kodra logo to learn more about the framework</p>",
                          "class=\"logo vanilla\""}),
       /*global=*/true},
      {Template::kVanillaTs, "index.html", "src/main.ts",
       with(static_page, {"<h1>Welcome to Kodra</h1>",
                          "<p>Click on the Kodra logo to learn more about the framework</p>",
                          "class=\"logo vite\"", "class=\"logo typescript\""})},
      {Template::kVue, "src/App.vue", "src/App.vue", {std::begin(vue_texts), std::end(vue_texts)}},
      {Template::kVueTs,
       "src/App.vue",
       "src/App.vue",
       {std::begin(vue_texts), std::end(vue_texts)}},
      {Template::kSvelte,
       "src/routes/+page.svelte",
       "src/routes/+page.svelte",
       {std::begin(svelte_texts), std::end(svelte_texts)}},
      {Template::kSvelteTs,
       "src/routes/+page.svelte",
       "src/routes/+page.svelte",
       {std::begin(svelte_texts), std::end(svelte_texts)}},
      {Template::kAngular,
       "src/app/app.component.html",
       "src/app/app.component.ts",
       {"<h1>Welcome to Kodra + Angular!</h1>",
        "<p>Click on the logos to learn more about the frameworks</p>", "class=\"logo angular\"",
        "greetingMessage", "selector: \"app-root\"", "greet(", "event.preventDefault();"}},
  };
  for (const MarkupPage& page : pages) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(trace(page.t, version));
      ProjectFiles files = render_or_fail(page.t, PackageManager::kNpm, version);
      const std::string markup = files[page.file];
      const std::string script = files[page.script];
      // For a single-file component both parts are the same text, so it occurs here twice. That
      // does not matter to a search that only asks whether something is present.
      const std::string both = markup + script;
      for (const std::string& text : page.texts) {
        EXPECT_NE(both.find(text), std::string::npos) << text;
      }
      // These texts must be in the markup itself, not merely in the script. The main tag is
      // matched without its closing bracket, so a page may give it further attributes.
      for (const char* text :
           {"<main class=\"container\"", "class=\"row\"", "id=\"greet-input\"",
            "placeholder=\"Enter a name...\"", ">Greet</button>", "class=\"logo kodra\"",
            "href=\"https://kodra.app/\"", "target=\"_blank\""}) {
        EXPECT_NE(markup.find(text), std::string::npos) << text;
      }
      const bool v2 = version == FrameworkVersion::kV2;
      const std::string module = v2 ? "core" : "kodra";
      // For kV2 a page with `global` must contain `const { invoke } = window.__KODRA__.core;`. For
      // the other versions an importing page must contain `import { invoke } from
      // "@kodra-apps/api/kodra";`. The line break in the text makes it the end of a line.
      const std::string source =
          page.global ? "const { invoke } = window.__KODRA__." + module + ";\n"
                      : "import { invoke } from \"@kodra-apps/api/" + module + "\";\n";
      EXPECT_NE(script.find(source), std::string::npos) << source;
      // A page may use only one of the two sources, so the trace of the other must be absent.
      EXPECT_EQ(script.find(page.global ? "@kodra-apps/api" : "__KODRA__"), std::string::npos);
      EXPECT_NE(script.find(v2 ? "https://kodra.app/docs/commands/"
                               : "https://kodra.app/v1/docs/commands/"),
                std::string::npos);
      EXPECT_EQ(script.find(v2 ? "/v1/docs/" : "@kodra-apps/api/core"), std::string::npos);
      // Looks for the other version's module at the end of a global lookup, such as
      // `window.__KODRA__.kodra;`. An import has a quote before the semicolon and is not matched
      // by this, so line endings of that form concern the page with `global`.
      EXPECT_EQ(script.find(v2 ? ".kodra;" : ".core;"), std::string::npos);
      EXPECT_NE(script.find("invoke"), std::string::npos);
      // The text stops after `name`, so both the shorthand `{ name }` and a form with a value, `{
      // name: ... }`, are accepted.
      EXPECT_NE(script.find("\"greet\", { name"), std::string::npos);
      // The guide link ends the comment line right above the call.
      const std::string guide = "commands/\n";
      const std::size_t link = script.find(guide);
      // Must be fatal. Adding the guide's length to npos would wrap round to a small offset, and
      // the code below would then read a line near the start of the script.
      ASSERT_NE(link, std::string::npos);
      const std::size_t next = link + guide.size();
      // The guide text includes its line break, so `next` is the first character of the following
      // line. With the link text at 100, `next` is 110, and a line break at 150 gives a line of 40
      // characters. If no line break follows, the length is larger than what is left and substr
      // takes the rest of the text.
      const std::string call_line = script.substr(next, script.find('\n', next) - next);
      EXPECT_NE(call_line.find("invoke"), std::string::npos) << call_line;
    }
  }
  for (const ComponentPage& page : kComponentPages) {
    std::string lower = page.framework;
    // The framework's class name is its name in lower case, so "React" is looked for as "logo
    // react". std::tolower is undefined for negative values, hence the cast to unsigned char
    // first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(trace(page.t, version));
      const std::string app = render_or_fail(page.t, PackageManager::kNpm, version)[page.app];
      const std::string cls = page.class_attr;
      // The list is built anew for each page, because most texts depend on its framework or on how
      // it writes the class attribute. The entry with "row" spans three lines and includes their
      // indentation, so reformatting the form in a template breaks this match. It ties the
      // `preventDefault` call to the form's own submit handler.
      for (const std::string& text : std::vector<std::string>{
               "<main " + cls + "\"container\">",
               "<h1>Welcome to Kodra + " + page.framework + "</h1>",
               "<p>Click on the Kodra, Vite, and " + page.framework + " logos to learn more.</p>",
               "<a href=\"https://vite.dev\" target=\"_blank\">",
               "<img src=\"/vite.svg\" " + cls + "\"logo vite\"",
               "<a href=\"https://kodra.app/\" target=\"_blank\">",
               "<img src=\"/kodra.svg\" " + cls + "\"logo kodra\"",
               "<a href=\"" + page.home + "\" target=\"_blank\">",
               cls + "\"logo " + lower + "\"",
               "from \"" + page.logo + "\";",
               cls + "\"row\"\n        onSubmit={(e) => {\n          e.preventDefault();",
               "id=\"greet-input\"",
               "placeholder=\"Enter a name...\"",
               "<button type=\"submit\">Greet</button>",
               "invoke",
           }) {
        EXPECT_TRUE(contains(app, text)) << text;
      }
      const bool v2 = version == FrameworkVersion::kV2;
      EXPECT_TRUE(contains(app, v2 ? "import { invoke } from \"@kodra-apps/api/core\";\n"
                                   : "import { invoke } from \"@kodra-apps/api/kodra\";\n"));
      // The guide link stands on the line right above the call.
      const std::string guide =
          v2 ? "https://kodra.app/docs/commands/\n" : "https://kodra.app/v1/docs/commands/\n";
      // The type argument exists only in TypeScript, where it gives the reply its type. The text
      // begins with `await`, so a call that does not wait for the reply is not accepted.
      const std::string call = typed(page.t) ? "await invoke<string>(\"greet\", { name"
                                             : "await invoke(\"greet\", { name";
      const std::size_t link = app.find(guide);
      ASSERT_NE(link, std::string::npos);
      // The search starts at the link, so a call that stands above the guide comment does not
      // count.
      EXPECT_NE(app.find(call, link), std::string::npos);
      // Bounds the distance from the start of the link to the call. Under kV2 the guide is 33
      // characters long, so the call must begin less than 63 characters after the link starts,
      // which leaves room for indentation and an assignment. A call that is not found gives a huge
      // distance and fails as well.
      EXPECT_LT(app.find(call, link) - link, guide.size() + 30);
      EXPECT_FALSE(contains(app, v2 ? "/v1/" : "api/core"));
    }
  }
}

TEST(WebTemplates, EntryHtmlNamesTitleAndMountPoint) {
  struct Entry {
    Template t;
    std::string file;
    std::vector<std::string> texts;
    bool vite_favicon;
  };
  // Some texts pair with other files of the same template. `<app-root>` is the selector that the
  // demo test finds in Angular's component. The `%sveltekit...%` placeholders are replaced later
  // by SvelteKit itself, so rendering has to leave them as they are.
  const Entry entries[] = {
      {Template::kVanilla,
       "src/index.html",
       {"<title>Kodra App</title>", "<link rel=\"stylesheet\" href=\"styles.css\" />",
        "<script type=\"module\" src=\"/main.js\" defer></script>"},
       false},
      {Template::kVanillaTs,
       "index.html",
       {"<title>Kodra App</title>", "href=\"/src/styles.css\"",
        "<script type=\"module\" src=\"/src/main.ts\" defer>"},
       false},
      {Template::kVue,
       "index.html",
       {"<title>Kodra + Vue 3 App</title>", "<div id=\"app\">", "src=\"/src/main.js\""},
       true},
      {Template::kVueTs,
       "index.html",
       {"<title>Kodra + Vue + Typescript App</title>", "<div id=\"app\">", "src=\"/src/main.ts\""},
       true},
      {Template::kSvelte,
       "src/app.html",
       {"<title>Kodra + SvelteKit App</title>", "%sveltekit.head%", "%sveltekit.body%",
        "href=\"%sveltekit.assets%/favicon.png\""},
       false},
      {Template::kSvelteTs,
       "src/app.html",
       {"<title>Kodra + SvelteKit + Typescript App</title>", "%sveltekit.head%", "%sveltekit.body%",
        "href=\"%sveltekit.assets%/favicon.png\""},
       false},
      {Template::kAngular,
       "src/index.html",
       {"<title>Kodra + Angular</title>", "<app-root></app-root>", "<base href=\"/\" />"},
       false},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.t.key());
    ProjectFiles files = render_or_fail(entry.t, PackageManager::kNpm, FrameworkVersion::kV2);
    const std::string html = files[entry.file];
    for (const std::string& text : entry.texts) {
      EXPECT_NE(html.find(text), std::string::npos) << text;
    }
    // Comparing the two booleans checks both directions: the icon must be there when the flag is
    // set and must be absent when it is not.
    EXPECT_EQ(html.find("href=\"/vite.svg\"") != std::string::npos, entry.vite_favicon);
    // Only the Vite logo and the Svelte favicon are declared as icons.
    const bool svelte = entry.t == Template::kSvelte || entry.t == Template::kSvelteTs;
    EXPECT_EQ(html.find("rel=\"icon\"") != std::string::npos, entry.vite_favicon || svelte);
  }
  // The JSX templates mount the app on "root" from their entry script.
  struct ComponentEntry {
    Template t;
    std::string title;
    std::string script;  // the entry script, as the page names it
    std::string favicon;
    std::vector<std::string> mount;  // what the entry script must hold
  };
  // The StrictMode text includes its line breaks and indentation, so the layout of the entry
  // script is fixed along with its content.
  const std::vector<std::string> react = {"import App from \"./App\";", "createRoot(",
                                          "<React.StrictMode>\n    <App />\n  </React.StrictMode>"};
  // Solid's render takes a function that returns the element, while Preact's below takes the
  // element itself. The two texts are therefore not interchangeable.
  const std::vector<std::string> solid = {"import { render } from \"solid-js/web\";",
                                          "import App from \"./App\";", "render(() => <App />, "};
  const std::vector<std::string> preact = {"import { render } from \"preact\";",
                                           "import App from \"./App\";", "render(<App />, "};
  // Solid shows its own logo as the page icon, and the other two show Vite's. The entry script's
  // name must match the renamed files of the first test, for example /src/index.tsx for kSolidTs.
  const ComponentEntry component_entries[] = {
      {Template::kReact, "Kodra + React", "/src/main.jsx", "/vite.svg", react},
      {Template::kReactTs, "Kodra + React + Typescript", "/src/main.tsx", "/vite.svg", react},
      {Template::kSolid, "Kodra + Solid App", "/src/index.jsx", "/src/assets/logo.svg", solid},
      {Template::kSolidTs, "Kodra + Solid + Typescript App", "/src/index.tsx",
       "/src/assets/logo.svg", solid},
      {Template::kPreact, "Kodra + Preact", "/src/main.jsx", "/vite.svg", preact},
      {Template::kPreactTs, "Kodra + Preact + Typescript", "/src/main.tsx", "/vite.svg", preact},
  };
  for (const ComponentEntry& entry : component_entries) {
    SCOPED_TRACE(entry.t.key());
    ProjectFiles files = render_or_fail(entry.t, PackageManager::kNpm, FrameworkVersion::kV2);
    const std::string& html = files["index.html"];
    for (const std::string& text : std::vector<std::string>{
             "<title>" + entry.title + "</title>", "<div id=\"root\"></div>",
             "<script type=\"module\" src=\"" + entry.script + "\"></script>",
             "<link rel=\"icon\" type=\"image/svg+xml\" href=\"" + entry.favicon + "\" />"}) {
      EXPECT_TRUE(contains(html, text)) << text;
    }
    // The page names the script by a URL with a leading slash, while project files are keyed
    // without one: "/src/main.jsx" becomes "src/main.jsx". Looking up a second file does not
    // disturb the reference to `html`, since map elements stay in place.
    const std::string& script = files[entry.script.substr(1)];
    for (const std::string& text : entry.mount) EXPECT_TRUE(contains(script, text)) << text;
    // The other half of the `<div id="root">` check above. If either id changed alone, the app
    // would have nowhere to mount.
    EXPECT_TRUE(contains(script, "document.getElementById(\"root\")"));
  }
}

TEST(WebTemplates, CompilerSettingsOfTheTypeScriptFlavors) {
  // Solid keeps JSX as it is because its Vite plugin compiles it. React and Preact let the
  // compiler turn it into calls, and Preact names itself as the source of those calls.
  const std::pair<Template, Pairs> settings[] = {
      {Template::kReactTs, {{"jsx", "react-jsx"}}},
      {Template::kSolidTs, {{"jsx", "preserve"}, {"jsxImportSource", "solid-js"}}},
      {Template::kPreactTs, {{"jsx", "react-jsx"}, {"jsxImportSource", "preact"}}},
  };
  for (const auto& [t, jsx] : settings) {
    SCOPED_TRACE(t.key());
    ProjectFiles files = render_or_fail(t, PackageManager::kNpm, FrameworkVersion::kV2);
    Result<JsonValue> config = parse_json(files["tsconfig.json"]);
    ASSERT_TRUE(config.has_value()) << config.error().to_string();
    const JsonValue* options = config->find("compilerOptions");
    ASSERT_NE(options, nullptr);
    // With "bundler" resolution, imports may leave out the extension, as the entry scripts do with
    // "./App".
    EXPECT_EQ(options->string_at("moduleResolution"), "bundler");
    const JsonValue* strict = options->find("strict");
    ASSERT_NE(strict, nullptr);
    EXPECT_TRUE(strict->boolean);
    for (const auto& [key, value] : jsx) EXPECT_EQ(options->string_at(key), value) << key;
    // A single pair means React, whose package is the compiler's default source for JSX calls. The
    // key must then be absent, not merely hold another value.
    if (jsx.size() == 1) {
      EXPECT_EQ(options->find("jsxImportSource"), nullptr);
    }
    Result<JsonValue> node = parse_json(files["tsconfig.node.json"]);
    ASSERT_TRUE(node.has_value()) << node.error().to_string();
    // Parsing alone would accept any JSON object and a text search alone would accept a broken
    // file, so both are done. The text is compared with its exact spacing.
    EXPECT_TRUE(contains(files["tsconfig.node.json"], "\"include\": [\"vite.config.ts\"]"));
    EXPECT_EQ(files["src/vite-env.d.ts"], "/// <reference types=\"vite/client\" />\n");
  }
}

TEST(WebTemplates, EditorAndRepositoryFiles) {
  // Builds the whole expected file with the list on one line. The comparison is exact, so the
  // order of the extensions counts: Vue and Svelte put theirs before the defaults, and Angular
  // puts its own after them.
  auto recommendations = [](const std::string& list) {
    return "{\n  \"recommendations\": [" + list + "]\n}\n";
  };
  const std::string defaults = "\"kodra-apps.kodra-vscode\", \"rust-lang.rust-analyzer\"";
  struct Files {
    Template t;
    std::string extensions;
    std::string heading;
    std::vector<std::string> ignored;
  };
  // A leading line break ties an entry to the start of its line, so "\ndist\n" is not satisfied by
  // a longer name that merely ends in "dist".
  const std::vector<std::string> node = {"node_modules\n", "\ndist\n",
                                         "dist-ssr\n",     "*.local\n",
                                         "*.log\n",        "!.vscode/extensions.json\n"};
  // SvelteKit has its own list because its output goes to /build, the directory that its framework
  // configuration names, and not to dist.
  const std::vector<std::string> kit = {"node_modules\n", "/build\n",
                                        "/.svelte-kit\n", "/package\n",
                                        ".env\n",         "vite.config.js.timestamp-*\n"};
  // Each heading ends with a line break, so it must be the complete first line. "# Kodra +
  // SvelteKit\n" would not accept the heading of the TypeScript flavor.
  const Files files[] = {
      {Template::kVanilla, recommendations(defaults), "# Kodra + Vanilla\n", node},
      {Template::kVanillaTs, recommendations(defaults), "# Kodra + Vanilla TS\n", node},
      {Template::kVue, recommendations("\"Vue.volar\", " + defaults), "# Kodra + Vue 3\n", node},
      {Template::kVueTs, recommendations("\"Vue.volar\", " + defaults),
       "# Kodra + Vue + TypeScript\n", node},
      {Template::kSvelte, recommendations("\"svelte.svelte-vscode\", " + defaults),
       "# Kodra + SvelteKit\n", kit},
      {Template::kSvelteTs, recommendations("\"svelte.svelte-vscode\", " + defaults),
       "# Kodra + SvelteKit + TypeScript\n", kit},
      {Template::kAngular,
       recommendations(defaults + ", \"angular.ng-template\""),
       "# Kodra + Angular\n",
       {"/dist\n", "/node_modules\n", "/.angular/cache\n"}},
  };
  // This map is const, so it is read with at(), because operator[] may insert and is not available
  // on it.
  const ProjectFiles vanilla =
      render_or_fail(Template::kVanilla, PackageManager::kNpm, FrameworkVersion::kV2);
  for (const Files& f : files) {
    SCOPED_TRACE(f.t.key());
    ProjectFiles project = render_or_fail(f.t, PackageManager::kNpm, FrameworkVersion::kV2);
    EXPECT_EQ(project[".vscode/extensions.json"], f.extensions);
    if (f.t == Template::kVanillaTs) {
      EXPECT_EQ(project[".vscode/extensions.json"], vanilla.at(".vscode/extensions.json"));
    }
    const std::string& readme = project["README.md"];
    EXPECT_TRUE(readme.starts_with(f.heading)) << readme;
    EXPECT_NE(readme.find("## Recommended IDE Setup\n"), std::string::npos);
    EXPECT_NE(readme.find("https://code.visualstudio.com/"), std::string::npos);
    for (const std::string& entry : f.ignored) {
      EXPECT_NE(project[".gitignore"].find(entry), std::string::npos) << entry;
    }
  }
  for (Template t : {Template::kSvelte, Template::kSvelteTs}) {
    EXPECT_EQ(
        render_or_fail(t, PackageManager::kNpm, FrameworkVersion::kV2)[".vscode/settings.json"],
        "{\n  \"svelte.enable-ts-plugin\": true\n}\n");
  }
  // The JSX templates.
  const std::string extensions =
      "{\n  \"recommendations\": [\"kodra-apps.kodra-vscode\", \"rust-lang.rust-analyzer\"]\n}\n";
  // These headings write "Typescript", while those of Vue and SvelteKit above write "TypeScript".
  // The comparison is case-sensitive, so each must be spelled as its README has it.
  const std::pair<Template, std::string> headings[] = {
      {Template::kReact, "# Kodra + React\n"},
      {Template::kReactTs, "# Kodra + React + Typescript\n"},
      {Template::kSolid, "# Kodra + Solid\n"},
      {Template::kSolidTs, "# Kodra + Solid + Typescript\n"},
      {Template::kPreact, "# Kodra + Preact\n"},
      {Template::kPreactTs, "# Kodra + Preact + Typescript\n"},
  };
  for (const auto& [t, heading] : headings) {
    SCOPED_TRACE(t.key());
    ProjectFiles files = render_or_fail(t, PackageManager::kNpm, FrameworkVersion::kV2);
    const std::string& readme = files["README.md"];
    // The heading already ends its line, so the additional line break requires a blank line below
    // it.
    EXPECT_TRUE(readme.starts_with(heading + "\n")) << readme;
    EXPECT_TRUE(contains(readme, "\n## Recommended IDE Setup\n"));
    for (const char* link :
         {"https://code.visualstudio.com/",
          "https://marketplace.visualstudio.com/items?itemName=kodra-apps.kodra-vscode",
          "https://marketplace.visualstudio.com/items?itemName=rust-lang.rust-analyzer"}) {
      EXPECT_TRUE(contains(readme, link)) << link;
    }
    const bool solid = t == Template::kSolid;
    // Plain Solid is the only one of the six without the file, just as in the path sets of the
    // first test. Presence is checked before operator[] is used on this path, because that
    // operator would create the missing entry and hide its absence.
    EXPECT_EQ(files.contains(".vscode/extensions.json"), !solid);
    if (!solid) {
      EXPECT_EQ(files[".vscode/extensions.json"], extensions);
    }

    const std::string& ignored = files[".gitignore"];
    if (t == Template::kSolid || t == Template::kSolidTs) {
      EXPECT_EQ(ignored, "node_modules\ndist\n");
    } else {
      for (const char* entry : {"*.log\n", "\nnode_modules\n", "\ndist\n", "\ndist-ssr\n",
                                "\n*.local\n", "\n.vscode/*\n", "\n!.vscode/extensions.json\n"}) {
        EXPECT_TRUE(contains(ignored, entry)) << entry;
      }
    }
  }
}

TEST(WebTemplates, AngularWorkspaceNamesThePackageWhereTheConfigurationLooks) {
  for (FrameworkVersion version : FrameworkVersion::all()) {
    SCOPED_TRACE(version.number());
    ProjectFiles files =
        render_or_fail(Template::kAngular, PackageManager::kYarn, version, "my-desk-app");
    Result<JsonValue> workspace = parse_json(files["angular.json"]);
    ASSERT_TRUE(workspace.has_value()) << workspace.error().to_string();
    const JsonValue* projects = workspace->find("projects");
    ASSERT_NE(projects, nullptr);
    // The key list must equal this single name, so a leftover or additional project fails even if
    // the right one is present.
    EXPECT_EQ(projects->keys(), std::vector<std::string>{"my-desk-app"});
    const JsonValue* project = projects->find("my-desk-app");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->string_at("sourceRoot"), "src");
    EXPECT_EQ(project->string_at("prefix"), "app");
    const JsonValue* architect = project->find("architect");
    ASSERT_NE(architect, nullptr);
    const JsonValue* build = architect->find("build");
    const JsonValue* serve = architect->find("serve");
    ASSERT_TRUE(build && serve);
    EXPECT_EQ(build->string_at("builder"), "@angular-devkit/build-angular:application");
    // The application builder puts the browser bundle in "browser/" below the output path,
    // which is where the framework configuration points.
    EXPECT_EQ(build->find("options")->string_at("outputPath"), "dist/my-desk-app");
    const JsonValue* budgets = build->find("configurations")->find("production")->find("budgets");
    ASSERT_NE(budgets, nullptr);
    EXPECT_FALSE(budgets->items.empty());
    const JsonValue* port = serve->find("options")->find("port");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->text, "1420");
    const JsonValue* targets = serve->find("configurations");
    ASSERT_NE(targets, nullptr);
    // A build target reads project:target:configuration. Its first part must be the project key
    // checked above, or the serve command would refer to a project that the workspace does not
    // define.
    EXPECT_EQ(targets->find("production")->string_at("buildTarget"),
              "my-desk-app:build:production");
    EXPECT_EQ(targets->find("development")->string_at("buildTarget"),
              "my-desk-app:build:development");
  }
}

}  // namespace
}  // namespace kodra::testing
