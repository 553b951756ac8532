// The vanilla-ts, vue, vue-ts, svelte, svelte-ts and angular templates, rendered through the
// build's template tree under both framework versions; the page tables hold vanilla too.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/embedded_assets.h"
#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"
#include "template/template_tree_testing.h"

namespace kodra::testing {
namespace {

// Loops over this array run a check once per version. The tests of entry pages, stylesheets and
// editor files render under kV2 alone instead.
constexpr FrameworkVersion kVersions[] = {FrameworkVersion::kV1, FrameworkVersion::kV2};
// Only the test of complete files walks this list; the other tests carry their own tables, because
// their expectations differ by template.
constexpr Template kTemplates[] = {Template::kVanillaTs, Template::kVue,      Template::kVueTs,
                                   Template::kSvelte,    Template::kSvelteTs, Template::kAngular};

// Reads the stylesheet from the embedded assets, so a change to its rules needs no change here. A
// missing asset comes back as an empty string, not as a failure, and the caller has to check for
// that.
std::string shared_stylesheet() {
  auto file = EmbeddedAssets::templates().get("_assets_/styles.css");
  return file ? std::string(file->bytes()) : std::string();
}

// The size is compared first because the subtraction is unsigned: with a text of 2 characters and
// a tail of 3, 2 - 3 would wrap to a huge position and compare() would throw. An empty tail
// matches any text.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The paths are sets, so their order below means nothing. Each TypeScript variant of Vue and
// Svelte is derived from its JavaScript sibling, which keeps the table down to the real
// differences.
TEST(WebTemplates, WriteExactlyTheirFilesAndTheSkeleton) {
  // Also the base of the vue-ts set: these 11 paths, two of them renamed and three added, make 14.
  // A path added here is therefore expected of both templates.
  const std::set<std::string> vue = {
      "package.json",    "vite.config.js",   "index.html",         ".vscode/extensions.json",
      "README.md",       ".gitignore",       "src/App.vue",        "src/main.js",
      "public/vite.svg", "public/kodra.svg", "src/assets/vue.svg",
  };
  // The base of the svelte-ts set too, where two paths are renamed and none added, so both have
  // 15. vite.config.js and svelte.config.js keep their names in the TypeScript variant.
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
  // Takes the base set by value, so the caller's set stays as it was and can serve its own row as
  // well. The renames are applied first, then the additions.
  auto swap = [](std::set<std::string> paths, const std::vector<Pairs::value_type>& changes,
                 const std::set<std::string>& added) {
    // Each pair is read as old path and new path. Erasing a path that isn't in the set does
    // nothing, so a misspelled old path leaves the real one in the expectation next to its
    // replacement.
    for (const auto& [from, to] : changes) {
      paths.erase(from);
      paths.insert(to);
    }
    paths.insert(added.begin(), added.end());
    return paths;
  };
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
  };
  // Six templates under two versions give twelve trees, all rendered for npm.
  for (const auto& [t, paths] : cases) {
    for (FrameworkVersion version : kVersions) expect_tree(t, PackageManager::kNpm, version, paths);
  }
}

// Builds the expected manifest of each template. The lists are sequences and not sets because the
// order of keys, scripts and packages is part of the expectation, so a new entry has to go where
// the manifest has it.
std::vector<PackageCase> package_cases() {
  const std::vector<std::string> vite_keys = {"name",    "private",      "version",        "type",
                                              "scripts", "dependencies", "devDependencies"};
  // Differs from the Vite list in more than order: it has a description and a license and no
  // "private".
  const std::vector<std::string> svelte_keys = {"name",         "version",        "description",
                                                "type",         "scripts",        "license",
                                                "dependencies", "devDependencies"};
  // Shared by both Svelte rows. The JavaScript template needs typescript and svelte-check as well,
  // since its check script runs svelte-check against jsconfig.json.
  const Pairs svelte_dev = {{"@sveltejs/adapter-static", "^3.0.6"},
                            {"@sveltejs/kit", "^2.9.0"},
                            {"@sveltejs/vite-plugin-svelte", "^5.0.0"},
                            {"svelte", "^5.0.0"},
                            {"svelte-check", "^4.0.0"},
                            {"typescript", "~5.6.2"},
                            {"vite", "^6.0.3"}};
  // The two Svelte templates differ only in the configuration file they check against. For
  // "jsconfig.json" the check becomes "svelte-kit sync && svelte-check --tsconfig
  // ./jsconfig.json". The watch script appends its flag to that whole command, so the flag reaches
  // svelte-check, the last program in it.
  auto svelte_scripts = [](const std::string& config) {
    // The sync comes first because it generates the types and the base configuration that
    // svelte-check then reads.
    std::string check = "svelte-kit sync && svelte-check --tsconfig ./" + config;
    return Pairs{{"dev", "vite dev"},
                 {"build", "vite build"},
                 {"preview", "vite preview"},
                 {"check", check},
                 {"check:watch", check + " --watch"}};
  };
  Pairs angular_deps;
  // All eight Angular packages share one version range. Their names are listed in the manifest's
  // order, and the three packages outside the scope follow, which gives 11 entries.
  for (const char* name : {"animations", "common", "compiler", "core", "forms", "platform-browser",
                           "platform-browser-dynamic", "router"}) {
    // The std::string is needed for the concatenation: a string literal and a const char* can't be
    // added.
    angular_deps.emplace_back(std::string("@angular/") + name, "^17.0.0");
  }
  angular_deps.insert(angular_deps.end(),
                      {{"rxjs", "~7.8.0"}, {"tslib", "^2.3.0"}, {"zone.js", "~0.14.2"}});
  // Each row gives the template, its top-level keys, scripts, dependencies and development
  // dependencies, by position. The build scripts of vanilla-ts and vue-ts run a type checker
  // before Vite, because Vite strips types without checking them; "&&" stops the build when that
  // check fails.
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
      {Template::kSvelte, svelte_keys, svelte_scripts("jsconfig.json"), {}, svelte_dev},
      {Template::kSvelteTs, svelte_keys, svelte_scripts("tsconfig.json"), {}, svelte_dev},
      {Template::kAngular,
       {"name", "version", "scripts", "private", "dependencies", "devDependencies"},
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
  };
}

TEST(WebTemplates, PackageManifestsListKeysScriptsAndRangesInOrder) {
  // The range-based for keeps the returned vector alive for the whole loop, so the reference to
  // each case stays valid.
  for (const PackageCase& c : package_cases()) {
    for (FrameworkVersion version : kVersions) expect_package_manifest(c, version);
  }
}

// The framework configuration's build commands come from the manifest and the manager's run
// command; rendering every template with every manager also proves that each of their files
// renders.
TEST(WebTemplates, ConfigurationCommandsFollowTheManager) {
  // The script name starts with a space so that it can follow a manager's run command directly.
  // Angular has " start" because its manifest defines no "dev" script. The last path is where the
  // template's build leaves its pages: "dist" for the plain Vite templates, "build" for
  // SvelteKit's static adapter, and for Angular a directory that contains the package name.
  const FrontendCase cases[] = {
      {Template::kVanillaTs, " dev", "../dist", /*with_global=*/true},
      {Template::kVue, " dev", "../dist"},
      {Template::kVueTs, " dev", "../dist"},
      {Template::kSvelte, " dev", "../build"},
      {Template::kSvelteTs, " dev", "../build"},
      {Template::kAngular, " start", "../dist/my-desk-app/browser"},
  };
  for (const FrontendCase& c : cases) {
    for (FrameworkVersion version : kVersions) {
      // Pairs each manager with its own run command, so the expected text changes along with the
      // manager.
      for (const auto& [manager, run] : js_run_commands()) {
        expect_frontend_config(c, manager, run, version);
      }
    }
    // Managers that never drive these templates still render them without an error.
    for (PackageManager manager : {PackageManager::kCargo, PackageManager::kDotnet}) {
      // The check below can only report false, so the trace has to name the template and the
      // manager.
      SCOPED_TRACE(std::string(c.t.key()) + " with " + std::string(manager.name()));
      // Asks for success alone; what the configuration's commands say for these two managers is
      // left open.
      EXPECT_TRUE(render_project(c.t, manager, FrameworkVersion::kV2).has_value());
    }
  }
}

// Holds no expected texts, so a template added to kTemplates is covered without further work. It
// goes through every combination of template, version and JavaScript manager, as a file may differ
// in any of the three.
TEST(WebTemplates, WrittenFilesAreCompleteJsonAndCarryNoTemplateSyntax) {
  for (Template t : kTemplates) {
    for (FrameworkVersion version : kVersions) {
      for (const auto& [manager, run] : js_run_commands()) {
        expect_complete_files(t, manager, version);
      }
    }
  }
}

// Checks the same greeting demo in seven templates. What all pages share is written in the loop,
// what differs is in the table, and what depends on the version is computed from it.
TEST(WebTemplates, DemoPagesShowTheTextsAndCallGreetThroughTheVersionsModule) {
  struct Page {
    Template t;
    std::string file;    // the file with the markup
    std::string script;  // the file that calls invoke
    // Each text may stand in either file, so markup and listener code can share one list.
    std::vector<std::string> texts;
    bool global = false;  // takes invoke from the global object instead of importing it
  };
  // The ".prevent" modifier makes Vue call preventDefault() on the event, which is why this list
  // has no such call while the other pages' lists do.
  const std::string vue_texts[] = {"<h1>Welcome to Kodra + Vue</h1>",
                                   "<p>Click on the Kodra, Vite, and Vue logos to learn more.</p>",
                                   "class=\"logo vite\"", "class=\"logo vue\"",
                                   "@submit.prevent=\"greet\""};
  // The page calls event.preventDefault() itself. Without it the browser would submit the form and
  // reload the page, and the greeting would be lost.
  const std::string svelte_texts[] = {
      "<h1>Welcome to Kodra + Svelte</h1>",
      "<p>Click on the Kodra, Vite, and SvelteKit logos to learn more.</p>", "class=\"logo vite\"",
      "class=\"logo svelte-kit\"", "event.preventDefault();"};
  // Shared by the two templates without a UI framework. The script finds its elements by id, so
  // the ids in the markup and those in the querySelector() calls have to change together.
  const std::vector<std::string> static_page = {"<form class=\"row\" id=\"greet-form\">",
                                                "<p id=\"greet-msg\"></p>",
                                                "addEventListener(\"DOMContentLoaded\"",
                                                "querySelector(\"#greet-input\")",
                                                "querySelector(\"#greet-msg\")",
                                                "querySelector(\"#greet-form\")",
                                                "e.preventDefault();"};
  // Works on a copy of the first list, so static_page can be extended differently for two rows.
  auto with = [](std::vector<std::string> texts, const std::vector<std::string>& more) {
    texts.insert(texts.end(), more.begin(), more.end());
    return texts;
  };
  // In the Vue and Svelte rows both paths name the same component, since it holds markup and
  // script together. Angular keeps them apart: its heading is in the HTML file, its selector and
  // greet() in the TypeScript file.
  const Page pages[] = {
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
  for (const Page& page : pages) {
    for (FrameworkVersion version : kVersions) {
      SCOPED_TRACE(trace(page.t, version));
      ProjectFiles files = render_or_fail(page.t, PackageManager::kNpm, version);
      const std::string markup = files[page.file];
      const std::string script = files[page.script];
      // For a single-file component this holds the same text twice, which makes no difference to a
      // search for presence.
      const std::string both = markup + script;
      for (const std::string& text : page.texts) {
        EXPECT_NE(both.find(text), std::string::npos) << text;
      }
      // These are looked up in the markup alone, so a match in a separate script doesn't count.
      // The tag of "main" is left open at its end so that further attributes may follow.
      for (const char* text :
           {"<main class=\"container\"", "class=\"row\"", "id=\"greet-input\"",
            "placeholder=\"Enter a name...\"", ">Greet</button>", "class=\"logo kodra\"",
            "href=\"https://kodra.app/\"", "target=\"_blank\""}) {
        EXPECT_NE(markup.find(text), std::string::npos) << text;
      }
      // The module that exports invoke is named "kodra" under version one and "core" under version
      // two. The expected line for vue under version two is thus an import from
      // "@kodra-apps/api/core", and for vanilla a destructuring of window.__KODRA__.core.
      const bool v2 = version == FrameworkVersion::kV2;
      const std::string module = v2 ? "core" : "kodra";
      const std::string source =
          page.global ? "const { invoke } = window.__KODRA__." + module + ";\n"
                      : "import { invoke } from \"@kodra-apps/api/" + module + "\";\n";
      EXPECT_NE(script.find(source), std::string::npos) << source;
      // A page reaches invoke in one way only: one that reads the global object must not mention
      // the package, and one that imports must not mention the global object.
      EXPECT_EQ(script.find(page.global ? "@kodra-apps/api" : "__KODRA__"), std::string::npos);
      // The two addresses can't be mistaken for each other: "/v1" stands between host and "docs"
      // in one of them, so neither contains the other.
      EXPECT_NE(script.find(v2 ? "https://kodra.app/docs/commands/"
                               : "https://kodra.app/v1/docs/commands/"),
                std::string::npos);
      // The reverse of the checks above: nothing of the other version may be left in the script.
      // The next line does the same for the global form, where the module name is followed
      // directly by a semicolon.
      EXPECT_EQ(script.find(v2 ? "/v1/docs/" : "@kodra-apps/api/core"), std::string::npos);
      EXPECT_EQ(script.find(v2 ? ".kodra;" : ".core;"), std::string::npos);
      EXPECT_NE(script.find("invoke"), std::string::npos);
      // The object is left open after "name", so both the shorthand "{ name }" and "{ name: value
      // }" match.
      EXPECT_NE(script.find("\"greet\", { name"), std::string::npos);
      // The guide link ends the comment line right above the call.
      const std::string guide = "commands/\n";
      const std::size_t link = script.find(guide);
      // Has to stop the test here: npos plus the 10 characters of the guide text would wrap around
      // to 9, and the code below would examine an unrelated line.
      ASSERT_NE(link, std::string::npos);
      const std::size_t next = link + guide.size();
      // Cuts out the line after the link. With the link at 100, the line starts at 110, and a
      // newline at 150 gives a length of 40. Without another newline the length is huge and
      // substr() stops at the end of the text.
      const std::string call_line = script.substr(next, script.find('\n', next) - next);
      EXPECT_NE(call_line.find("invoke"), std::string::npos) << call_line;
    }
  }
}

// The page that the browser loads first has to refer to files by the path under which they are
// served, and that depends on where the page lies.
TEST(WebTemplates, EntryHtmlNamesTitleAndMountPoint) {
  struct Entry {
    Template t;
    std::string file;
    std::vector<std::string> texts;
    bool vite_favicon;
  };
  // Vanilla's page lies in src and asks for "/main.js", while vanilla-ts has its page at the top
  // and asks for "/src/main.ts". The "%sveltekit...%" markers belong to SvelteKit, which fills
  // them in itself, so rendering has to leave them as they are. Angular's "app-root" element is
  // the selector that its component declares.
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
    // Comparing with the flag checks both directions: a missing icon fails, and so does one where
    // none belongs. For svelte this finds no "/vite.svg" and expects none, while the check for any
    // icon below finds favicon.png and expects it.
    EXPECT_EQ(html.find("href=\"/vite.svg\"") != std::string::npos, entry.vite_favicon);
    // Only the Vite logo and the Svelte favicon are declared as icons.
    const bool svelte = entry.t == Template::kSvelte || entry.t == Template::kSvelteTs;
    EXPECT_EQ(html.find("rel=\"icon\"") != std::string::npos, entry.vite_favicon || svelte);
  }
}

// The table holds only what is the same under both versions; the version is passed to the check
// separately. Empty strings in the vanilla-ts row mean that it has no plugin to import or list.
TEST(WebTemplates, ViteConfigurationsReadTheDevHostUnderVersionTwoOnly) {
  const std::string vue = "import vue from \"@vitejs/plugin-vue\";\n";
  const std::string sveltekit = "import { sveltekit } from \"@sveltejs/kit/vite\";\n";
  // The TypeScript files and both Svelte files suppress the type error about `process`.
  const ViteCase cases[] = {
      {Template::kVanillaTs, "vite.config.ts", "", "", true},
      {Template::kVue, "vite.config.js", vue, "plugins: [vue()],", false},
      {Template::kVueTs, "vite.config.ts", vue, "plugins: [vue()],", true},
      {Template::kSvelte, "vite.config.js", sveltekit, "plugins: [sveltekit()],", true},
      {Template::kSvelteTs, "vite.config.js", sveltekit, "plugins: [sveltekit()],", true},
  };
  for (const ViteCase& c : cases) {
    for (FrameworkVersion version : kVersions) expect_vite_config(c, version);
  }
}

TEST(WebTemplates, StylesheetsHoldTheTemplatesRulesThenTheSharedOne) {
  const std::string shared = shared_stylesheet();
  // An empty stylesheet would weaken the checks below, because every text ends with an empty
  // string.
  ASSERT_FALSE(shared.empty());
  struct Sheet {
    Template t;
    std::string file;
    std::string first_rule;     // the template's own rule that opens the file
    std::string shared_before;  // what follows the shared stylesheet in the file
  };
  // Plain stylesheets open with the template's own rule and end with the shared one. In the Vue
  // and Svelte components the styles come last, after script and markup, so no first rule is given
  // and the closing tag has to follow the shared rules.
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
    const std::string text =
        render_or_fail(sheet.t, PackageManager::kNpm, FrameworkVersion::kV2)[sheet.file];
    // Nothing may follow the shared rules but the given ending, so a rule appended after them
    // fails here.
    EXPECT_TRUE(ends_with(text, shared + sheet.shared_before));
    if (!sheet.first_rule.empty()) {
      EXPECT_TRUE(text.starts_with(sheet.first_rule));
    }
  }
  // vue keeps its logo rules scoped and the shared stylesheet global.
  const std::string app =
      render_or_fail(Template::kVue, PackageManager::kNpm, FrameworkVersion::kV2)["src/App.vue"];
  // A scoped block applies only to the component's own elements. Searching for the tag and the
  // rule together proves that the logo rule is inside that block and not merely in the file.
  EXPECT_NE(app.find("<style scoped>\n.logo.vite:hover"), std::string::npos);
  // Pins the entire global block, so no template rule can slip in between its tag and the shared
  // rules.
  EXPECT_NE(app.find("<style>\n" + shared + "</style>\n"), std::string::npos);
  const std::string page = render_or_fail(Template::kSvelte, PackageManager::kNpm,
                                          FrameworkVersion::kV2)["src/routes/+page.svelte"];
  EXPECT_NE(page.find(".logo.svelte-kit:hover"), std::string::npos);
  // find() gives npos, the largest value, for a missing text, so this comparison alone wouldn't
  // notice a missing shared stylesheet. The loop above has already proved that it is there.
  EXPECT_LT(page.find(".logo.svelte-kit:hover"), page.find(shared));
}

TEST(WebTemplates, EditorAndRepositoryFiles) {
  // Gives the complete file, which is compared as a whole, so spacing and the final newline count
  // too.
  auto recommendations = [](const std::string& list) {
    return "{\n  \"recommendations\": [" + list + "]\n}\n";
  };
  // Vue and Svelte put their own extension before these two, Angular after them; the order matters
  // in the comparison.
  const std::string defaults = "\"kodra-apps.kodra-vscode\", \"rust-lang.rust-analyzer\"";
  struct Files {
    Template t;
    std::string extensions;
    std::string heading;
    std::vector<std::string> ignored;
  };
  // The newlines keep an entry from matching part of another: "\ndist\n" is found neither in
  // "dist-ssr" nor in "/dist". The entry with "!" takes the recommendations file back out of an
  // ignore rule, so that it can be committed.
  const std::vector<std::string> node = {"node_modules\n", "\ndist\n",
                                         "dist-ssr\n",     "*.local\n",
                                         "*.log\n",        "!.vscode/extensions.json\n"};
  const std::vector<std::string> kit = {"node_modules\n", "/build\n",
                                        "/.svelte-kit\n", "/package\n",
                                        ".env\n",         "vite.config.js.timestamp-*\n"};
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
    // The heading includes its newline, so "# Kodra + Vanilla" can't pass for "# Kodra + Vanilla
    // TS".
    EXPECT_TRUE(readme.starts_with(f.heading)) << readme;
    EXPECT_NE(readme.find("## Recommended IDE Setup\n"), std::string::npos);
    EXPECT_NE(readme.find("https://code.visualstudio.com/"), std::string::npos);
    for (const std::string& entry : f.ignored) {
      EXPECT_NE(project[".gitignore"].find(entry), std::string::npos) << entry;
    }
  }
  // Both templates need this setting, the JavaScript one included, because it lets the editor's
  // TypeScript support understand imports of Svelte components.
  for (Template t : {Template::kSvelte, Template::kSvelteTs}) {
    EXPECT_EQ(
        render_or_fail(t, PackageManager::kNpm, FrameworkVersion::kV2)[".vscode/settings.json"],
        "{\n  \"svelte.enable-ts-plugin\": true\n}\n");
  }
}

// Passes a package name explicitly and follows it through the workspace: the project's key, the
// output path and the serve targets all have to carry it. The directory expected by the
// configuration test above contains the same name.
TEST(WebTemplates, AngularWorkspaceNamesThePackageWhereTheConfigurationLooks) {
  for (FrameworkVersion version : kVersions) {
    SCOPED_TRACE(version.number());
    ProjectFiles files =
        render_or_fail(Template::kAngular, PackageManager::kYarn, version, "my-desk-app");
    Result<JsonValue> workspace = parse_json(files["angular.json"]);
    // The assertions in this test stop it before a missing value is dereferenced by the lines that
    // follow.
    ASSERT_TRUE(workspace.has_value()) << workspace.error().to_string();
    const JsonValue* projects = workspace->find("projects");
    ASSERT_NE(projects, nullptr);
    // Comparing the whole list of keys also proves that there is no second project.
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
    // Requires that production sets some budget and leaves the limits free to change.
    EXPECT_FALSE(budgets->items.empty());
    const JsonValue* port = serve->find("options")->find("port");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->text, "1420");
    const JsonValue* targets = serve->find("configurations");
    ASSERT_NE(targets, nullptr);
    // A build target reads project:target:configuration, so its first part has to equal the
    // project's key or "ng serve" can't find what to build.
    EXPECT_EQ(targets->find("production")->string_at("buildTarget"),
              "my-desk-app:build:production");
    EXPECT_EQ(targets->find("development")->string_at("buildTarget"),
              "my-desk-app:build:development");
  }
}

}  // namespace
}  // namespace kodra::testing
