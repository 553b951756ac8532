// The react, react-ts, solid, solid-ts, preact and preact-ts templates, rendered through the
// build's template tree under both framework versions.
#include <gtest/gtest.h>

#include <cctype>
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

// Renders the six templates to real files and compares them with tables written out in each test,
// from the set of paths down to single lines of JSX, JSON and CSS. A table row pairs a template
// with what it must produce, and loops add the framework versions and, where it matters, the
// package managers. Rendered files arrive as a map from relative path to content, and expectations
// about shared assets are read from the embedded store through `stored`. Tests share only constant
// tables and render afresh, so they can run in any order.
constexpr FrameworkVersion kVersions[] = {FrameworkVersion::kV1, FrameworkVersion::kV2};
// Drives only the two tests that loop over the package managers. The other tests keep their own
// rows, so a template added here must be added to those tables too.
constexpr Template kTemplates[] = {Template::kReact,   Template::kReactTs, Template::kSolid,
                                   Template::kSolidTs, Template::kPreact,  Template::kPreactTs};

// Selects the expected form of the `invoke` call in the demo page test: TypeScript flavors must
// write `invoke<string>(`, the others `invoke(`. A TypeScript flavor left out here would be held
// to the untyped call.
bool typed(Template t) {
  return t == Template::kReactTs || t == Template::kSolidTs || t == Template::kPreactTs;
}

// The embedded bytes at `path`, or a marker that no written file can equal.
std::string stored(const std::string& path) {
  // Returning a marker instead of failing here lets the caller's comparison fail, with the absent
  // path visible in its message.
  auto file = EmbeddedAssets::templates().get(path);
  return file ? std::string(file->bytes()) : "<not in the store: " + path + ">";
}

// The match is exact, including case, quotes and white space, so an expected part that spans lines
// also fixes the template's line breaks and indentation.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The sets below leave out everything under "src-kodra/", because `expect_tree` adds the
// skeleton's paths for the version itself.
TEST(WebTemplatesMore, WriteExactlyTheirFilesAndTheSkeleton) {
  const std::set<std::string> react = {
      "package.json", "vite.config.js",       "index.html",      ".vscode/extensions.json",
      "README.md",    ".gitignore",           "src/App.jsx",     "src/App.css",
      "src/main.jsx", "src/assets/react.svg", "public/vite.svg", "public/kodra.svg",
  };
  // Solid differs from the other two: its entry script is `index`, its logo is written as
  // `logo.svg`, and the JavaScript flavor has no `.vscode/extensions.json`.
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
    // `paths` is a copy, so the JavaScript set stays intact for its own row. With the entry
    // "main", "src/main.jsx" becomes "src/main.tsx"; Solid passes "index" instead.
    for (const auto& [from, to] : Pairs{{"vite.config.js", "vite.config.ts"},
                                        {"src/App.jsx", "src/App.tsx"},
                                        {"src/" + entry + ".jsx", "src/" + entry + ".tsx"}}) {
      // `erase` returns 0 when the old name is not in the set. Without this check a mistyped entry
      // name would leave the .jsx path in place and add a .tsx path beside it.
      EXPECT_EQ(paths.erase(from), 1u) << from;
      paths.insert(to);
    }
    paths.insert({"tsconfig.json", "tsconfig.node.json", "src/vite-env.d.ts"});
    // Only Solid passes an extra path, since its JavaScript set lacks the editor file. React goes
    // from 12 paths to 15 with the three compiler files, and Solid from 11 to 15 with those three
    // and this one.
    paths.insert(added.begin(), added.end());
    return paths;
  };
  const std::pair<Template, std::set<std::string>> cases[] = {
      {Template::kReact, react},
      {Template::kReactTs, typescript(react, "main", {})},
      {Template::kSolid, solid},
      {Template::kSolidTs, typescript(solid, "index", {".vscode/extensions.json"})},
      {Template::kPreact, preact},
      {Template::kPreactTs, typescript(preact, "main", {})},
  };
  for (const auto& [t, paths] : cases) {
    for (FrameworkVersion version : kVersions) expect_tree(t, PackageManager::kNpm, version, paths);
  }
}

// Each row gives the template, the top-level keys of package.json, then the scripts, the
// dependencies and the development dependencies. Lists that several templates share are named
// once, so changing one changes the expectation for every row that uses it.
std::vector<PackageCase> package_cases() {
  const std::vector<std::string> vite_keys = {"name",    "private",      "version",        "type",
                                              "scripts", "dependencies", "devDependencies"};
  // Solid manifests have a description and a license but no `private` key, and they place
  // `version` directly after `name`, so they cannot share the list above.
  const std::vector<std::string> solid_keys = {"name",         "version",        "description",
                                               "type",         "scripts",        "license",
                                               "dependencies", "devDependencies"};
  const Pairs vite_scripts = {
      {"dev", "vite"}, {"build", "vite build"}, {"preview", "vite preview"}};
  // `&&` runs `vite build` only when `tsc` succeeds, so a type error stops the build. Vite itself
  // strips types without checking them.
  const Pairs checked_scripts = {
      {"dev", "vite"}, {"build", "tsc && vite build"}, {"preview", "vite preview"}};
  // Both Solid flavors use these scripts, so the TypeScript one builds without a `tsc` step even
  // though it lists `typescript` as a development dependency.
  const Pairs solid_scripts = {
      {"start", "vite"}, {"dev", "vite"}, {"build", "vite build"}, {"serve", "vite preview"}};
  const Pairs react = {{"react", "^18.3.1"}, {"react-dom", "^18.3.1"}};
  const Pairs solid = {{"solid-js", "^1.9.3"}};
  const Pairs preact = {{"preact", "^10.25.1"}};
  return {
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
       solid_keys,
       solid_scripts,
       solid,
       {{"vite", "^6.0.3"}, {"vite-plugin-solid", "^2.11.0"}}},
      {Template::kSolidTs,
       solid_keys,
       solid_scripts,
       solid,
       {{"typescript", "~5.6.2"}, {"vite", "^6.0.3"}, {"vite-plugin-solid", "^2.11.0"}}},
      {Template::kPreact,
       vite_keys,
       vite_scripts,
       preact,
       {{"@preact/preset-vite", "^2.9.3"}, {"vite", "^6.0.3"}}},
      {Template::kPreactTs,
       vite_keys,
       checked_scripts,
       preact,
       {{"@preact/preset-vite", "^2.9.3"}, {"typescript", "~5.6.2"}, {"vite", "^6.0.3"}}},
  };
}

// A row is the same for both versions; the version is passed beside it, so the table needs no
// second copy of the ranges.
TEST(WebTemplatesMore, PackageManifestsListKeysScriptsAndRangesInOrder) {
  for (const PackageCase& c : package_cases()) {
    for (FrameworkVersion version : kVersions) expect_package_manifest(c, version);
  }
}

// Rendering every template with every JavaScript manager under both versions also proves
// that each of their .lte files and names renders.
TEST(WebTemplatesMore, ConfigurationCommandsFollowTheManager) {
  for (Template t : kTemplates) {
    for (FrameworkVersion version : kVersions) {
      for (const auto& [manager, run] : js_run_commands()) {
        // `run` comes from the same pair as the manager, so the expected command changes with it,
        // while " dev" and "../dist" are the same for all six templates.
        expect_frontend_config({t, " dev", "../dist"}, manager, run, version);
      }
    }
  }
}

// Goes through every JavaScript manager instead of npm alone, because rendered text depends on the
// manager as well as on the version.
TEST(WebTemplatesMore, WrittenFilesAreCompleteJsonAndCarryNoTemplateSyntax) {
  for (Template t : kTemplates) {
    for (FrameworkVersion version : kVersions) {
      for (const auto& [manager, run] : js_run_commands()) {
        expect_complete_files(t, manager, version);
      }
    }
  }
}

// The shared stylesheet lands right after the template's own logo rules, byte for byte.
TEST(WebTemplatesMore, AppStylesheetIsTheTemplatesRulesThenTheSharedOne) {
  const std::string shared = stored("_assets_/styles.css");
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
    // The store keeps each template in a directory named after its key, so the key `react` leads
    // to "template-react/src/App.css".
    const std::string own = stored("template-" + std::string(t.key()) + "/src/App.css");
    // This check and the next fix the start and the end of the template's own rules. If the file
    // is absent from the store, `own` is the marker and both fail, printing the path.
    EXPECT_TRUE(own.starts_with(".logo.vite:hover {\n  filter: drop-shadow(0 0 2em #747bff);\n}\n"))
        << own;
    EXPECT_TRUE(own.ends_with(framework_rule)) << own;
    for (FrameworkVersion version : kVersions) {
      // The two parts are joined with no separator, so the template's part must end with a
      // newline, as each framework rule above does. A path that was not written reads as an empty
      // string from the map and fails the comparison.
      EXPECT_EQ(render_or_fail(t, PackageManager::kNpm, version)["src/App.css"], own + shared);
    }
  }
}

// The images come from the shared assets unchanged, under the names the pages load them by.
TEST(WebTemplatesMore, LogosAreTheSharedAssets) {
  // One flavor stands for each framework. The Solid row also shows a rename: the asset `solid.svg`
  // is written as `logo.svg`.
  const std::pair<Template, Pairs> logos[] = {
      {Template::kReact, {{"react.svg", "src/assets/react.svg"}}},
      {Template::kSolidTs, {{"solid.svg", "src/assets/logo.svg"}}},
      {Template::kPreact, {{"preact.svg", "src/assets/preact.svg"}}},
  };
  for (const auto& [t, own] : logos) {
    SCOPED_TRACE(t.key());
    ProjectFiles files = render_or_fail(t, PackageManager::kNpm, FrameworkVersion::kV2);
    Pairs all = own;
    all.insert(all.end(), {{"vite.svg", "public/vite.svg"}, {"kodra.svg", "public/kodra.svg"}});
    for (const auto& [asset, path] : all) {
      // Two absences cannot pass as equal: a file that was not written reads as an empty string,
      // while an asset not in the store gives the marker.
      EXPECT_EQ(files[path], stored("_assets_/" + asset)) << path;
    }
  }
}

// One row of expectations for a demo page. The strings are pasted into larger snippets, so they
// must match the page character for character; a slash added to the end of `home`, for example,
// would break the match.
struct Page {
  Template t;
  std::string framework;   // as the texts name it
  // Also the key into the rendered files, so it is relative to the project directory and has the
  // flavor's extension.
  std::string app;         // the component with the demo
  // Relative to the component, not to the project: "./assets/logo.svg" here is the file written at
  // "src/assets/logo.svg".
  std::string logo;        // the framework logo's import
  std::string home;        // the framework's home page
  // Ends with the equals sign because the quoted value is appended directly: `className=` gives
  // `className="container"`.
  std::string class_attr;  // how the framework writes the class attribute
};

const Page kPages[] = {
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

TEST(WebTemplatesMore, DemoPagesShowTheTextsAndCallGreetThroughTheVersionsModule) {
  for (const Page& page : kPages) {
    std::string lower = page.framework;
    // `std::tolower` has undefined behavior for negative values other than EOF, hence the cast to
    // unsigned char. The result is the logo's CSS class, such as "preact" for "Preact".
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (FrameworkVersion version : kVersions) {
      SCOPED_TRACE(trace(page.t, version));
      // The string must be a copy: the map returned by the render is a temporary that is gone
      // after this statement, and a reference into it would dangle.
      const std::string app = render_or_fail(page.t, PackageManager::kNpm, version)[page.app];
      const std::string cls = page.class_attr;
      // The submit handler has to call `preventDefault()`, or the browser would submit the form
      // and reload the page. That snippet spans three lines, so reindenting the form in a template
      // means changing it here as well.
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
      // The pattern stops after `{ name`, so it matches both the shorthand `{ name }` and a form
      // that spells out the value, such as `{ name: ...`.
      const std::string call = typed(page.t) ? "await invoke<string>(\"greet\", { name"
                                             : "await invoke(\"greet\", { name";
      const std::size_t link = app.find(guide);
      // Stops the test here, because the position is used below as a search start and in a
      // subtraction, which mean nothing when the link was not found.
      ASSERT_NE(link, std::string::npos);
      EXPECT_NE(app.find(call, link), std::string::npos);
      // Leaves fewer than 30 characters between the end of the link's line and `await`. The
      // version 2 link is 33 characters with its newline, so the call must start less than 63
      // characters after the link starts. If the call is absent, npos makes the difference huge
      // and this fails too.
      EXPECT_LT(app.find(call, link) - link, guide.size() + 30);
      // Guards against mixing the versions: a version 2 page may not hold a version 1 link, and a
      // version 1 page may not import from the version 2 module.
      EXPECT_FALSE(contains(app, v2 ? "/v1/" : "api/core"));
    }
  }
}

TEST(WebTemplatesMore, EntryHtmlAndEntryScriptMountTheAppOnRoot) {
  struct Entry {
    Template t;
    std::string title;
    std::string script;  // the entry script, as the page names it
    std::string favicon;
    std::vector<std::string> mount;  // what the entry script must hold
  };
  const std::vector<std::string> react = {"import App from \"./App\";", "createRoot(",
                                          "<React.StrictMode>\n    <App />\n  </React.StrictMode>"};
  // Solid's `render` takes a function that returns the component, while Preact's takes the element
  // itself. Both snippets stop before the second argument, since the lookup of the root element is
  // checked for all templates at the end of the loop.
  const std::vector<std::string> solid = {"import { render } from \"solid-js/web\";",
                                          "import App from \"./App\";", "render(() => <App />, "};
  const std::vector<std::string> preact = {"import { render } from \"preact\";",
                                           "import App from \"./App\";", "render(<App />, "};
  const Entry entries[] = {
      {Template::kReact, "Kodra + React", "/src/main.jsx", "/vite.svg", react},
      {Template::kReactTs, "Kodra + React + Typescript", "/src/main.tsx", "/vite.svg", react},
      {Template::kSolid, "Kodra + Solid App", "/src/index.jsx", "/src/assets/logo.svg", solid},
      {Template::kSolidTs, "Kodra + Solid + Typescript App", "/src/index.tsx",
       "/src/assets/logo.svg", solid},
      {Template::kPreact, "Kodra + Preact", "/src/main.jsx", "/vite.svg", preact},
      {Template::kPreactTs, "Kodra + Preact + Typescript", "/src/main.tsx", "/vite.svg", preact},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.t.key());
    ProjectFiles files = render_or_fail(entry.t, PackageManager::kNpm, FrameworkVersion::kV2);
    // This reference stays valid when `files` is indexed again below, because inserting into a
    // `std::map` does not move its elements.
    const std::string& html = files["index.html"];
    for (const std::string& text : std::vector<std::string>{
             "<title>" + entry.title + "</title>", "<div id=\"root\"></div>",
             "<script type=\"module\" src=\"" + entry.script + "\"></script>",
             "<link rel=\"icon\" type=\"image/svg+xml\" href=\"" + entry.favicon + "\" />"}) {
      EXPECT_TRUE(contains(html, text)) << text;
    }
    // Drops the leading slash, since the page names the script from the server root and the map's
    // keys are relative: "/src/main.jsx" becomes "src/main.jsx".
    const std::string& script = files[entry.script.substr(1)];
    for (const std::string& text : entry.mount) EXPECT_TRUE(contains(script, text)) << text;
    EXPECT_TRUE(contains(script, "document.getElementById(\"root\")"));
  }
}

TEST(WebTemplatesMore, ViteConfigurationsReadTheDevHostUnderVersionTwoOnly) {
  const std::string react = "import react from \"@vitejs/plugin-react\";\n";
  const std::string solid = "import solid from \"vite-plugin-solid\";\n";
  const std::string preact = "import preact from \"@preact/preset-vite\";\n";
  // The last field is true exactly for the rows whose configuration is a .ts file. The import and
  // the plugin call must agree, since the call uses the name that the import binds.
  const ViteCase cases[] = {
      {Template::kReact, "vite.config.js", react, "plugins: [react()],", false},
      {Template::kReactTs, "vite.config.ts", react, "plugins: [react()],", true},
      {Template::kSolid, "vite.config.js", solid, "plugins: [solid()],", false},
      {Template::kSolidTs, "vite.config.ts", solid, "plugins: [solid()],", true},
      {Template::kPreact, "vite.config.js", preact, "plugins: [preact()],", false},
      {Template::kPreactTs, "vite.config.ts", preact, "plugins: [preact()],", true},
  };
  for (const ViteCase& c : cases) {
    for (FrameworkVersion version : kVersions) expect_vite_config(c, version);
  }
}

TEST(WebTemplatesMore, CompilerSettingsOfTheTypeScriptFlavors) {
  const std::pair<Template, Pairs> settings[] = {
      {Template::kReactTs, {{"jsx", "react-jsx"}}},
      {Template::kSolidTs, {{"jsx", "preserve"}, {"jsxImportSource", "solid-js"}}},
      {Template::kPreactTs, {{"jsx", "react-jsx"}, {"jsxImportSource", "preact"}}},
  };
  for (const auto& [t, jsx] : settings) {
    SCOPED_TRACE(t.key());
    ProjectFiles files = render_or_fail(t, PackageManager::kNpm, FrameworkVersion::kV2);
    // `parse_json` takes strict JSON only, so the compiler settings may not use the comments or
    // trailing commas that TypeScript itself accepts in them.
    Result<JsonValue> config = parse_json(files["tsconfig.json"]);
    ASSERT_TRUE(config.has_value()) << config.error().to_string();
    // Points into `config`, which must outlive it. The assertion is needed because `find` gives
    // nullptr for an absent key and the lines below dereference the result.
    const JsonValue* options = config->find("compilerOptions");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->string_at("moduleResolution"), "bundler");
    const JsonValue* strict = options->find("strict");
    ASSERT_NE(strict, nullptr);
    EXPECT_TRUE(strict->boolean);
    for (const auto& [key, value] : jsx) EXPECT_EQ(options->string_at(key), value) << key;
    // Only the React row has a single pair. Its page must leave the import source unset, so that
    // TypeScript falls back to its default, React.
    if (jsx.size() == 1) {
      EXPECT_EQ(options->find("jsxImportSource"), nullptr);
    }
    Result<JsonValue> node = parse_json(files["tsconfig.node.json"]);
    ASSERT_TRUE(node.has_value()) << node.error().to_string();
    EXPECT_TRUE(contains(files["tsconfig.node.json"], "\"include\": [\"vite.config.ts\"]"));
    EXPECT_EQ(files["src/vite-env.d.ts"], "/// <reference types=\"vite/client\" />\n");
  }
}

TEST(WebTemplatesMore, EditorAndRepositoryFiles) {
  const std::string extensions =
      "{\n  \"recommendations\": [\"kodra-apps.kodra-vscode\", \"rust-lang.rust-analyzer\"]\n}\n";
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
    // The heading already ends in a newline, so the added one demands a blank line after it. It
    // also keeps "# Kodra + React" from matching the longer TypeScript title.
    EXPECT_TRUE(readme.starts_with(heading + "\n")) << readme;
    EXPECT_TRUE(contains(readme, "\n## Recommended IDE Setup\n"));
    for (const char* link :
         {"https://code.visualstudio.com/",
          "https://marketplace.visualstudio.com/items?itemName=kodra-apps.kodra-vscode",
          "https://marketplace.visualstudio.com/items?itemName=rust-lang.rust-analyzer"}) {
      EXPECT_TRUE(contains(readme, link)) << link;
    }
    const bool solid = t == Template::kSolid;
    // Ask `contains` before indexing: `files[...]` would insert an empty entry for an absent path
    // and make it look written.
    EXPECT_EQ(files.contains(".vscode/extensions.json"), !solid);
    if (!solid) {
      EXPECT_EQ(files[".vscode/extensions.json"], extensions);
    }

    const std::string& ignored = files[".gitignore"];
    if (t == Template::kSolid || t == Template::kSolidTs) {
      // Solid's file is compared whole, so any added line fails; the other templates are only
      // searched for the entries they must have.
      EXPECT_EQ(ignored, "node_modules\ndist\n");
    } else {
      // The newlines on both sides make an entry match a whole line, so "\ndist\n" is not
      // satisfied by `dist-ssr`. The last two entries belong together: the first ignores the
      // contents of `.vscode`, the second keeps the extensions file that these templates write.
      for (const char* entry : {"*.log\n", "\nnode_modules\n", "\ndist\n", "\ndist-ssr\n",
                                "\n*.local\n", "\n.vscode/*\n", "\n!.vscode/extensions.json\n"}) {
        EXPECT_TRUE(contains(ignored, entry)) << entry;
      }
    }
  }
}

}  // namespace
}  // namespace kodra::testing
