// The Rust-frontend templates (yew, leptos, sycamore, dioxus) and the .NET template (blazor),
// checked through real renders of the build's template tree: the written trees, the values
// their manifests hand to the configuration and the version-dependent namespace. That every
// rendered source and data file parses in its own language is an integration test
// (native_parsers_integration_test.cc).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "render/embedded_assets.h"
#include "template/project.h"
#include "testing/render_testing.h"
#include "testing/template_tree_testing.h"

namespace kodra {
namespace {

using testing::JsonValue;
using testing::ProjectFiles;

// One row of the table that the tree test and the last-tag test walk: a template, the manager it
// is rendered with and the files it adds. Paths are those of the default project name, hence
// `src/KodraApp.csproj` for blazor.
struct NativeTemplate {
  Template t;
  PackageManager manager;
  std::set<std::string> paths;  // written besides the skeleton
};

// Built on the first call and then shared by reference for the rest of the run. A new native
// template needs a row here to be covered by the tests that loop over the table; the other tests
// have case tables of their own.
const std::vector<NativeTemplate>& native_templates() {
  static const std::vector<NativeTemplate> kTemplates = {
      {Template::kYew,
       PackageManager::kCargo,
       {"Cargo.toml", "Trunk.toml", ".kodraignore", "index.html", "styles.css",
        ".vscode/extensions.json", ".vscode/settings.json", "README.md", ".gitignore",
        "public/yew.png", "public/kodra.svg", "src/main.rs", "src/app.rs"}},
      {Template::kLeptos,
       PackageManager::kCargo,
       {"Cargo.toml", "Trunk.toml", ".kodraignore", "index.html", "styles.css",
        ".vscode/extensions.json", ".vscode/settings.json", "README.md", ".gitignore",
        "public/leptos.svg", "public/kodra.svg", "src/main.rs", "src/app.rs"}},
      {Template::kSycamore,
       PackageManager::kCargo,
       {"Cargo.toml", "Trunk.toml", ".kodraignore", "index.html", "styles.css",
        ".vscode/extensions.json", "README.md", ".gitignore", "public/sycamore.svg",
        "public/kodra.svg", "src/main.rs", "src/app.rs"}},
      {Template::kDioxus,
       PackageManager::kCargo,
       {"Cargo.toml", "Dioxus.toml", ".kodraignore", ".vscode/extensions.json", "README.md",
        ".gitignore", "assets/dioxus.png", "assets/kodra.svg", "assets/styles.css", "src/main.rs",
        "src/app.rs"}},
      {Template::kBlazor,
       PackageManager::kDotnet,
       {".gitignore", "src/KodraApp.csproj", "src/Program.cs", "src/_Imports.razor",
        "src/App.razor", "src/Pages/Home.razor", "src/Properties/launchSettings.json",
        "src/wwwroot/index.html", "src/wwwroot/css/app.css", "src/wwwroot/img/blazor.png",
        "src/wwwroot/img/kodra.svg"}},
  };
  return kTemplates;
}

// One path set serves both versions, so a file that a template writes under only one of them makes
// the other fail.
TEST(NativeTemplates, WriteExactlyTheirTreesUnderEitherVersion) {
  for (const NativeTemplate& native : native_templates()) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      testing::expect_tree(native.t, native.manager, version, native.paths);
    }
  }
}

// Follows the manifest values into the written configuration: commands, dev address, output
// directory and the global flag are read back from the parsed JSON. The commands are compared in
// their rendered form, after any tags in them have been replaced.
TEST(NativeTemplates, ConfigurationCarriesTheManifestValues) {
  const struct {
    Template t;
    PackageManager manager;
    const char* dev_command;
    const char* build_command;
    // Relative to `src-kodra`, where the configuration lies, so `../dist` is the `dist` directory
    // beside it. Blazor publishes with `-o dist`, and the static site ends up one level further
    // down, in `wwwroot`.
    const char* frontend_dist;
  } cases[] = {
      {Template::kYew, PackageManager::kCargo, "trunk serve", "trunk build", "../dist"},
      {Template::kLeptos, PackageManager::kCargo, "trunk serve", "trunk build", "../dist"},
      {Template::kSycamore, PackageManager::kCargo, "trunk serve", "trunk build --release",
       "../dist"},
      {Template::kDioxus, PackageManager::kCargo, "dx serve --port 1420", "dx build --release",
       "../dist"},
      {Template::kBlazor, PackageManager::kDotnet, "dotnet watch run --project src/KodraApp.csproj",
       "dotnet publish -c release src/KodraApp.csproj -o dist", "../dist/wwwroot"},
  };
  for (const auto& c : cases) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(testing::trace(c.t, version));
      Result<ProjectFiles> files = testing::render_project(c.t, c.manager, version);
      // Fatal because the lines below dereference `files`.
      ASSERT_TRUE(files.has_value()) << files.error().to_string();
      JsonValue config =
          testing::json_or_fail((*files)["src-kodra/kodra.conf.json"], "kodra.conf.json");
      const JsonValue& build = testing::member(config, "build");
      EXPECT_EQ(build.string_at("beforeDevCommand"), c.dev_command);
      EXPECT_EQ(build.string_at("beforeBuildCommand"), c.build_command);
      // The two versions use different keys for the same values: `devUrl` and `frontendDist` in
      // the newer one, `devPath` and `distDir` in the older one. The global flag also moves, from
      // "build" to "app".
      const bool v2 = version == FrameworkVersion::kV2;
      EXPECT_EQ(build.string_at(v2 ? "devUrl" : "devPath"), "http://localhost:1420");
      EXPECT_EQ(build.string_at(v2 ? "frontendDist" : "distDir"), c.frontend_dist);
      // The Rust frontends reach the native side only through the global object.
      const JsonValue& global =
          testing::member(v2 ? testing::member(config, "app") : build, "withGlobalKodra");
      // The kind is checked as well as the value, so the string "true" in place of the boolean
      // fails.
      EXPECT_EQ(global.kind, JsonValue::kBool);
      EXPECT_TRUE(global.boolean);
    }
  }
}

// Renders with a name whose words are split by "-" and "_", and expects `my-cool_app` to become
// `MyCoolApp` wherever it is used: the file name, both commands and the imported namespace. If one
// place kept the default name, the commands would point to a project file that doesn't exist or
// the sources would import an unknown namespace.
TEST(NativeTemplates, BlazorProjectFileTakesThePascalCaseProjectName) {
  for (FrameworkVersion version : FrameworkVersion::all()) {
    SCOPED_TRACE(testing::trace(Template::kBlazor, version));
    Result<ProjectFiles> files =
        testing::render_project(Template::kBlazor, PackageManager::kDotnet, version, "my-cool_app");
    ASSERT_TRUE(files.has_value()) << files.error().to_string();
    EXPECT_TRUE(files->contains("src/MyCoolApp.csproj"));
    // The stored name must be replaced, not written beside the new one.
    EXPECT_FALSE(files->contains("src/KodraApp.csproj"));
    const std::string& csproj = (*files)["src/MyCoolApp.csproj"];
    EXPECT_NE(csproj.find("Sdk=\"Microsoft.NET.Sdk.BlazorWebAssembly\""), std::string::npos);

    JsonValue config =
        testing::json_or_fail((*files)["src-kodra/kodra.conf.json"], "kodra.conf.json");
    const JsonValue& build = testing::member(config, "build");
    EXPECT_EQ(build.string_at("beforeDevCommand"),
              "dotnet watch run --project src/MyCoolApp.csproj");
    EXPECT_EQ(build.string_at("beforeBuildCommand"),
              "dotnet publish -c release src/MyCoolApp.csproj -o dist");

    // The namespace the project file implies is the one the sources import.
    EXPECT_NE((*files)["src/Program.cs"].find("\nusing MyCoolApp;\n"), std::string::npos);
    // The import has to be the last line of the file, with its newline, so this also fails if the
    // end of the file is lost.
    EXPECT_TRUE((*files)["src/_Imports.razor"].ends_with("\n@using MyCoolApp\n"));
  }
}

// The project is named after its own directory, as `dotnet new -o` names it; its code lives in
// the namespace the .NET SDK derives from the project file's name; and the configuration's
// commands keep the project file one argument.
TEST(NativeTemplates, BlazorNamesFollowDotnet) {
  // Each row gives one project name and its three derived forms. Only the last part of `a/b/c`
  // counts, and it is capitalised to `C`. `1app` keeps its file name, but its namespace takes a
  // leading underscore because a C# identifier can't begin with a digit. `my cool app` keeps its
  // spaces in the file name, turns them into underscores in the namespace and needs quotes in the
  // commands. `my.app-2` loses the hyphen but keeps the dot.
  const struct {
    const char* project_name;
    const char* project_file;
    const char* ns;
    const char* argument;  // the project file as the two commands name it
  } cases[] = {
      {"1app", "src/1app.csproj", "_1app", "src/1app.csproj"},
      {"a/b/c", "src/C.csproj", "C", "src/C.csproj"},
      {"my cool app", "src/My cool app.csproj", "My_cool_app", "\"src/My cool app.csproj\""},
      {"my-cool_app", "src/MyCoolApp.csproj", "MyCoolApp", "src/MyCoolApp.csproj"},
      {"Ünïcode", "src/Ünïcode.csproj", "Ünïcode", "src/Ünïcode.csproj"},
      {"my.app-2", "src/My.app2.csproj", "My.app2", "src/My.app2.csproj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project_name);
    Result<ProjectFiles> files = testing::render_project(Template::kBlazor, PackageManager::kDotnet,
                                                         FrameworkVersion::kV2, c.project_name);
    ASSERT_TRUE(files.has_value()) << files.error().to_string();
    // Collects all project files instead of looking up the expected one, so a second `.csproj`
    // left under another name fails too.
    std::vector<std::string> project_files;
    for (const auto& [path, content] : *files) {
      if (path.ends_with(".csproj")) project_files.push_back(path);
    }
    EXPECT_EQ(project_files, std::vector<std::string>{c.project_file});
    // The newline in front ties the match to the start of a line, so the import can't be satisfied
    // by text inside a comment or a longer statement.
    EXPECT_NE((*files)["src/Program.cs"].find("\nusing " + std::string(c.ns) + ";\n"),
              std::string::npos);
    EXPECT_TRUE((*files)["src/_Imports.razor"].ends_with("\n@using " + std::string(c.ns) + "\n"));
    JsonValue config =
        testing::json_or_fail((*files)["src-kodra/kodra.conf.json"], "kodra.conf.json");
    const JsonValue& build = testing::member(config, "build");
    // For `my cool app` the expected command ends in `"src/My cool app.csproj"` with the quotes,
    // which have to survive the JSON encoding of the configuration.
    EXPECT_EQ(build.string_at("beforeDevCommand"),
              "dotnet watch run --project " + std::string(c.argument));
    EXPECT_EQ(build.string_at("beforeBuildCommand"),
              "dotnet publish -c release " + std::string(c.argument) + " -o dist");
  }
}

// The function that calls the native side lives under `kodra` in the older version's global object
// and under `core` in the newer one's. The Rust frontends name it in a binding attribute, blazor
// in a call string, so each case spells out both forms in full.
TEST(NativeTemplates, FrontendsCallTheNamespaceMemberOfTheirVersion) {
  const struct {
    Template t;
    PackageManager manager;
    const char* file;
    const char* v1_call;
    const char* v2_call;
  } cases[] = {
      {Template::kYew, PackageManager::kCargo, "src/app.rs",
       R"(js_namespace = ["window", "__KODRA__", "kodra"])",
       R"(js_namespace = ["window", "__KODRA__", "core"])"},
      {Template::kLeptos, PackageManager::kCargo, "src/app.rs",
       R"(js_namespace = ["window", "__KODRA__", "kodra"])",
       R"(js_namespace = ["window", "__KODRA__", "core"])"},
      {Template::kSycamore, PackageManager::kCargo, "src/app.rs",
       R"(js_namespace = ["window", "__KODRA__", "kodra"])",
       R"(js_namespace = ["window", "__KODRA__", "core"])"},
      {Template::kDioxus, PackageManager::kCargo, "src/app.rs",
       R"(js_namespace = ["window", "__KODRA__", "kodra"])",
       R"(js_namespace = ["window", "__KODRA__", "core"])"},
      {Template::kBlazor, PackageManager::kDotnet, "src/Pages/Home.razor",
       R"(InvokeAsync<string>("__KODRA__.kodra.invoke", "greet", new { name }))",
       R"(InvokeAsync<string>("__KODRA__.core.invoke", "greet", new { name }))"},
  };
  // Neither address contains the other, since the version segment comes directly after the host. A
  // substring search can therefore tell them apart.
  constexpr const char* kV1Guide = "https://kodra.app/v1/docs/commands/";
  constexpr const char* kV2Guide = "https://kodra.app/docs/commands/";
  for (const auto& c : cases) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(testing::trace(c.t, version));
      Result<ProjectFiles> files = testing::render_project(c.t, c.manager, version);
      ASSERT_TRUE(files.has_value()) << files.error().to_string();
      const std::string& source = (*files)[c.file];
      const bool v2 = version == FrameworkVersion::kV2;
      for (std::string_view wanted : {v2 ? c.v2_call : c.v1_call, v2 ? kV2Guide : kV1Guide}) {
        EXPECT_TRUE(source.contains(wanted)) << c.file << " lacks " << wanted;
      }
      // The other version's text must be absent; without this half, a template that wrote both
      // branches would pass.
      for (std::string_view unwanted : {v2 ? c.v1_call : c.v2_call, v2 ? kV1Guide : kV2Guide}) {
        EXPECT_FALSE(source.contains(unwanted)) << c.file << " has " << unwanted;
      }
    }
  }
}

// lte ends a document silently at a "!" or a stray "endif" that directly follows a tag, so a
// template can render without error and still lose its tail. Whatever follows the last tag of
// every rendered source must therefore reach the written file.
TEST(NativeTemplates, RenderedFilesKeepTheTextAfterTheirLastTag) {
  // The store gives the templates as they are before rendering, which is what the written files
  // are compared with.
  const EmbeddedAssets& store = EmbeddedAssets::templates();
  for (const NativeTemplate& native : native_templates()) {
    // For yew this is `template-yew/`. The closing slash keeps out a template whose key merely
    // begins with the same letters.
    const std::string prefix = "template-" + std::string(native.t.key()) + "/";
    std::vector<std::string> sources;
    for (std::string_view path : store.iter()) {
      if (path.starts_with(prefix) && path.ends_with(".lte")) sources.emplace_back(path);
    }
    // Guards against a check that checks nothing: if the prefix or the suffix stopped matching,
    // `sources` would be empty and the loop below would pass without a comparison.
    EXPECT_GE(sources.size(), 2u) << prefix;
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(testing::trace(native.t, version));
      Result<ProjectFiles> files = testing::render_project(native.t, native.manager, version);
      ASSERT_TRUE(files.has_value()) << files.error().to_string();
      for (const std::string& source : sources) {
        std::optional<EmbeddedFile> stored = store.get(source);
        ASSERT_TRUE(stored.has_value()) << source;
        std::string_view bytes = stored->bytes();
        // Looks for the last tag end in the unrendered text. What follows it holds no complete
        // tag, so it should reach the output unchanged. A source without any tag is compared as a
        // whole.
        std::size_t last_tag = bytes.rfind("%}");
        std::string_view tail =
            last_tag == std::string_view::npos ? bytes : bytes.substr(last_tag + 2);
        // Needed because `ends_with` is true for an empty string, so a source that ends in a tag
        // would pass without testing anything.
        ASSERT_FALSE(tail.empty()) << source << " ends in a tag";
        // Strips the template directory and the suffix. `template-yew/src/app.rs.lte` has 27
        // characters, of which 13 are prefix and 4 suffix, so the 10 in between give `src/app.rs`.
        std::string written = source.substr(
            prefix.size(), source.size() - prefix.size() - std::string_view(".lte").size());
        // Checked first so that a file that was not written is reported by its path and not as a
        // lost tail.
        ASSERT_TRUE(files->contains(written)) << written;
        EXPECT_TRUE((*files)[written].ends_with(tail)) << written;
      }
    }
  }
}

// The embedded bytes at `path`, or a marker that no written file can equal.
std::string stored(const std::string& path) {
  std::optional<EmbeddedFile> file = EmbeddedAssets::templates().get(path);
  // The marker carries the path, so the output of a failed comparison names the asset that was not
  // found.
  return file ? std::string(file->bytes()) : "<not in the store: " + path + ">";
}

// Lets a test index straight into a render. Fatal assertions need a function that returns void, so
// a failed render is recorded with EXPECT and an empty set of files is returned. The caller then
// carries on and its own checks fail as well.
ProjectFiles render_or_fail(Template t, PackageManager manager, FrameworkVersion version) {
  Result<ProjectFiles> files = testing::render_project(t, manager, version);
  EXPECT_TRUE(files.has_value()) << files.error().to_string();
  return files ? *files : ProjectFiles{};
}

// Checks that the demo pages offer the same things, each written in its framework's syntax:
// heading, logos, greeting form and, for the Rust ones, the call to `greet`. The texts are matched
// as exact substrings, so reformatting a template means changing its row here, including the
// spaces and newlines inside a text.
TEST(NativeTemplates, PagesShowTheDemoInTheirFrameworksIdiom) {
  const struct {
    Template t;
    PackageManager manager;
    const char* file;
    std::vector<std::string> texts;
    // Says whether the page holds the Rust early return for an empty name. For blazor, false says
    // only that this Rust text is absent, since its page is Razor markup.
    bool skips_empty_name;
  } cases[] = {
      {Template::kYew,
       PackageManager::kCargo,
       "src/app.rs",
       {"<main class=\"container\">", "<h1>{\"Welcome to Kodra + Yew\"}</h1>",
        "<p>{\"Click on the Kodra and Yew logos to learn more.\"}</p>",
        "<img src=\"public/kodra.svg\" class=\"logo kodra\"",
        "<img src=\"public/yew.png\" class=\"logo yew\"", "<form class=\"row\" onsubmit={greet}>",
        "event.prevent_default();", "<input id=\"greet-input\"", "placeholder=\"Enter a name...\"",
        "<button type=\"submit\">{\"Greet\"}</button>",
        "struct GreetArgs<'a> {\n    name: &'a str,\n}", "invoke(\"greet\", args).await"},
       true},
      {Template::kLeptos,
       PackageManager::kCargo,
       "src/app.rs",
       {"<main class=\"container\">", "<h1>\"Welcome to Kodra + Leptos\"</h1>",
        "<p>\"Click on the Kodra and Leptos logos to learn more.\"</p>",
        "<img src=\"public/kodra.svg\" class=\"logo kodra\"",
        "<img src=\"public/leptos.svg\" class=\"logo leptos\"",
        "<form class=\"row\" on:submit=greet>", "event.prevent_default();", "id=\"greet-input\"",
        "placeholder=\"Enter a name...\"", "<button type=\"submit\">\"Greet\"</button>",
        "struct GreetArgs<'a> {\n    name: &'a str,\n}", "invoke(\"greet\", args).await"},
       true},
      {Template::kSycamore,
       PackageManager::kCargo,
       "src/app.rs",
       {"main(class=\"container\")", "h1 { \"Welcome to Kodra + Sycamore\" }",
        "p { \"Click on the Kodra and Sycamore logos to learn more.\" }",
        "img(src=\"public/kodra.svg\", class=\"logo kodra\"",
        "img(src=\"public/sycamore.svg\", class=\"logo sycamore\"",
        "form(class=\"row\", on:submit=greet)", "event.prevent_default();",
        "input(id=\"greet-input\"", "placeholder=\"Enter a name...\"",
        "button(r#type=\"submit\") { \"Greet\" }", "struct GreetArgs<'a> {\n    name: &'a str,\n}",
        "invoke(\"greet\", args).await"},
       false},
      {Template::kDioxus,
       PackageManager::kCargo,
       "src/app.rs",
       {"main { class: \"container\",", "h1 { \"Welcome to Kodra + Dioxus\" }",
        "p { \"Click on the Kodra and Dioxus logos to learn more.\" }",
        "img { src: \"/kodra.svg\", class: \"logo kodra\"",
        "img { src: \"/dioxus.png\", class: \"logo dioxus\"",
        "form { class: \"row\", onsubmit: greet,", "event.prevent_default();",
        "id: \"greet-input\",", "placeholder: \"Enter a name...\",",
        "button { r#type: \"submit\", \"Greet\" }", "struct GreetArgs<'a> {\n    name: &'a str,\n}",
        "invoke(\"greet\", args).await"},
       true},
      {Template::kBlazor,
       PackageManager::kDotnet,
       "src/Pages/Home.razor",
       {"@page \"/\"\n", "@inject IJSRuntime JS\n", "<main class=\"container\">",
        "<h1>Welcome to Kodra + Blazor</h1>",
        "<p>Click on the Kodra and Blazor logos to learn more.</p>",
        "<img src=\"img/kodra.svg\" class=\"logo kodra\"",
        "<img src=\"img/blazor.png\" class=\"logo blazor\"",
        "<form class=\"row\" @onsubmit=\"GreetAsync\" @onsubmit:preventDefault>",
        "<input id=\"greet-input\" placeholder=\"Enter a name...\" @bind=\"name\" />",
        "<button type=\"submit\">Greet</button>", "<p>@greetMsg</p>"},
       false},
  };
  for (const auto& c : cases) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(testing::trace(c.t, version));
      // Copied on purpose: the set of files is a temporary that ends with this statement, so a
      // reference into it could dangle in the loop below.
      const std::string page = render_or_fail(c.t, c.manager, version)[c.file];
      for (const std::string& text : c.texts) {
        EXPECT_TRUE(page.contains(text)) << c.file << " lacks " << text;
      }
      // Only sycamore sends an empty name along; the others stop before the call.
      EXPECT_EQ(page.contains("if name.is_empty() {\n"), c.skips_empty_name) << c.file;
    }
  }
}

// Files whose whole text is fixed: the same bytes under either version.
TEST(NativeTemplates, FixedFilesHoldExactlyTheirTexts) {
  // The port must agree with the dev address that the configuration test expects, 1420 in both;
  // otherwise the app would open an address that nothing serves. Ignoring `./src-kodra` keeps
  // changes on the native side from triggering a rebuild of the frontend.
  const std::string trunk =
      "[build]\ntarget = \"./index.html\"\n\n[watch]\nignore = [\"./src-kodra\"]\n\n"
      "[serve]\nport = 1420\nopen = false\n";
  // Shared by the three Trunk templates. Dioxus has its own text in the table because its static
  // files lie in `assets` and not in `public`.
  const std::string trunk_ignore = "/src\n/public\n/Cargo.toml\n";
  const std::string rust_gitignore = "/dist/\n/target/\n/Cargo.lock\n";
  // Dioxus recommends a third extension, so its row spells out the whole file instead of using
  // this text.
  const std::string recommended =
      "{\n  \"recommendations\": [\"kodra-apps.kodra-vscode\", \"rust-lang.rust-analyzer\"]\n}\n";
  // Used by yew and leptos alone; the trees of sycamore and dioxus have no `settings.json`.
  const std::string emmet = "{\n  \"emmet.includeLanguages\": {\n    \"rust\": \"html\"\n  }\n}\n";
  const struct {
    Template t;
    const char* path;
    std::string text;
  } cases[] = {
      {Template::kYew, "Trunk.toml", trunk},
      {Template::kLeptos, "Trunk.toml", trunk},
      {Template::kSycamore, "Trunk.toml", trunk},
      {Template::kYew, ".kodraignore", trunk_ignore},
      {Template::kLeptos, ".kodraignore", trunk_ignore},
      {Template::kSycamore, ".kodraignore", trunk_ignore},
      {Template::kDioxus, ".kodraignore", "/src\n/assets\n/Cargo.toml\n"},
      {Template::kYew, ".gitignore", rust_gitignore},
      {Template::kLeptos, ".gitignore", rust_gitignore},
      {Template::kSycamore, ".gitignore", rust_gitignore},
      {Template::kDioxus, ".gitignore", rust_gitignore},
      {Template::kYew, ".vscode/extensions.json", recommended},
      {Template::kLeptos, ".vscode/extensions.json", recommended},
      {Template::kSycamore, ".vscode/extensions.json", recommended},
      {Template::kDioxus, ".vscode/extensions.json",
       "{\n  \"recommendations\": [\"kodra-apps.kodra-vscode\", \"rust-lang.rust-analyzer\", "
       "\"DioxusLabs.dioxus\"]\n}\n"},
      {Template::kYew, ".vscode/settings.json", emmet},
      {Template::kLeptos, ".vscode/settings.json", emmet},
  };
  for (const auto& c : cases) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      // Several rows share a template, so the path is added to tell them apart in a failure.
      SCOPED_TRACE(testing::trace(c.t, version) + " " + c.path);
      // Cargo can be fixed here because the table holds only Rust templates; a blazor row would
      // need a manager field, as the other tables have.
      EXPECT_EQ(render_or_fail(c.t, PackageManager::kCargo, version)[c.path], c.text);
    }
  }
}

// Each template's own stylesheet is its framework logo's hover rule, and the shared
// stylesheet follows it directly.
TEST(NativeTemplates, StylesheetIsTheLogoHoverRuleThenTheSharedOne) {
  // If the shared stylesheet were not in the store, this would hold the marker text, and the
  // comparison with the written file would fail.
  const std::string shared = stored("_assets_/styles.css");
  const struct {
    Template t;
    PackageManager manager;
    const char* path;
    // Must match the start of the stored stylesheet character by character, including the closing
    // brace and the newline.
    const char* rule;
  } cases[] = {
      {Template::kYew, PackageManager::kCargo, "styles.css",
       ".logo.yew:hover {\n  filter: drop-shadow(0 0 2em #20a88a);\n}\n"},
      {Template::kLeptos, PackageManager::kCargo, "styles.css",
       ".logo.leptos:hover {\n  filter: drop-shadow(0 0 2em #a82e20);\n}\n"},
      {Template::kSycamore, PackageManager::kCargo, "styles.css",
       ".logo.sycamore:hover {\n  filter: drop-shadow(0 0 2em #f8b94c);\n}\n"},
      {Template::kDioxus, PackageManager::kCargo, "assets/styles.css",
       ".logo.dioxus:hover {\n  filter: drop-shadow(0 0 2em #2076a8);\n}\n"},
      {Template::kBlazor, PackageManager::kDotnet, "src/wwwroot/css/app.css",
       ".logo.blazor:hover {\n  filter: drop-shadow(0 0 2em #5c2d91);\n}\n"},
  };
  for (const auto& c : cases) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(testing::trace(c.t, version));
      // The stylesheet has the same path in the store as in the project, so
      // `template-yew/styles.css` is the source of `styles.css`.
      const std::string own = stored("template-" + std::string(c.t.key()) + "/" + c.path);
      // Fatal because the next check starts at the length of the rule, which marks the end of the
      // rule only if the text begins with it.
      ASSERT_TRUE(own.starts_with(c.rule)) << own;
      // Past the rule only newlines may follow. A single blank line gives `npos` and passes; any
      // other character gives its position and fails, so no second rule can slip into a template's
      // own part.
      EXPECT_EQ(own.find_first_not_of('\n', std::strlen(c.rule)), std::string::npos) << own;
      // Plain joining, with nothing put in between: a blank line between the two parts has to come
      // from the template's own stylesheet.
      EXPECT_EQ(render_or_fail(c.t, c.manager, version)[c.path], own + shared);
    }
  }
}

// Covers the files that name the framework or start it: page title and bundler links, Dioxus.toml,
// README and the entry point. Only the newer version is rendered, so a difference under the older
// one would not be seen here.
TEST(NativeTemplates, BundlerPagesAndReadmesNameTheirFramework) {
  const struct {
    Template t;
    const char* path;
    std::vector<std::string> texts;
  } cases[] = {
      {Template::kYew,
       "index.html",
       {"<title>Kodra + Yew App</title>", "<link data-trunk rel=\"css\" href=\"styles.css\" />",
        "<link data-trunk rel=\"copy-dir\" href=\"public\" />", "<body></body>"}},
      {Template::kLeptos,
       "index.html",
       {"<title>Kodra + Leptos App</title>", "<link data-trunk rel=\"css\" href=\"styles.css\" />",
        "<link data-trunk rel=\"copy-dir\" href=\"public\" />",
        "<link data-trunk rel=\"rust\" data-wasm-opt=\"z\" />", "<body></body>"}},
      {Template::kSycamore,
       "index.html",
       {"<title>Kodra + Sycamore App</title>",
        "<link data-trunk rel=\"css\" href=\"styles.css\" />",
        "<link data-trunk rel=\"copy-dir\" href=\"public\" />", "<body></body>"}},
      {Template::kDioxus,
       "Dioxus.toml",
       {"[application]\nname = \"kodra-app-ui\"\ndefault_platform = \"web\"\n"
        "out_dir = \"dist\"\nasset_dir = \"assets\"\n",
        "[web.app]\ntitle = \"Kodra + Dioxus App\"\n",
        "[web.watcher]\nreload_html = true\nwatch_path = [\"src\", \"assets\"]\n"}},
      {Template::kYew, "README.md", {"# Kodra + Yew\n\n", "\n## Recommended IDE Setup\n"}},
      {Template::kLeptos, "README.md", {"# Kodra + Leptos\n\n", "\n## Recommended IDE Setup\n"}},
      {Template::kSycamore,
       "README.md",
       {"# Kodra + Sycamore\n\n", "\n## Recommended IDE Setup\n"}},
      {Template::kDioxus, "README.md", {"# Kodra + Dioxus\n\n", "\n## Recommended IDE Setup\n"}},
      {Template::kYew,
       "src/main.rs",
       {"console_error_panic_hook::set_once();", "yew::Renderer::<App>::new().render();"}},
      {Template::kLeptos,
       "src/main.rs",
       {"console_error_panic_hook::set_once();", "mount_to_body(App);"}},
      {Template::kSycamore,
       "src/main.rs",
       {"console_error_panic_hook::set_once();", "sycamore::render(App);"}},
      {Template::kDioxus,
       "src/main.rs",
       {"dioxus_logger::init(Level::INFO).expect(\"failed to init logger\");",
        "dioxus::launch(App);"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.t.key()) + " " + c.path);
    const std::string text =
        render_or_fail(c.t, PackageManager::kCargo, FrameworkVersion::kV2)[c.path];
    // The whole file is printed after the missing text, since a near miss in spacing or quoting is
    // hard to find from the wanted text alone.
    for (const std::string& wanted : c.texts) {
      EXPECT_TRUE(text.contains(wanted)) << c.path << " lacks " << wanted << "\n" << text;
    }
    // A README must open with its heading, not just contain it, so the heading has to stay first
    // in the row's `texts`. The view is there to compare characters; two `const char*` would
    // compare as addresses.
    if (std::string_view(c.path) == "README.md") {
      EXPECT_TRUE(text.starts_with(c.texts[0])) << text;
    }
  }
}

// One render serves all the checks here. The host files are searched for fixed texts, the launch
// settings are parsed as JSON, and the logo is compared with the store and then read as a PNG
// header.
TEST(NativeTemplates, BlazorHostFilesSetUpTheWebAssemblyApp) {
  ProjectFiles files =
      render_or_fail(Template::kBlazor, PackageManager::kDotnet, FrameworkVersion::kV2);
  const struct {
    const char* path;
    // For `.gitignore` the newlines around an entry make it match a complete line, so `[Bb]in/`
    // inside a longer pattern doesn't count.
    std::vector<std::string> texts;
  } cases[] = {
      {"src/KodraApp.csproj",
       {"<Project Sdk=\"Microsoft.NET.Sdk.BlazorWebAssembly\">",
        "<TargetFramework>net8.0</TargetFramework>", "<Nullable>enable</Nullable>",
        "<ImplicitUsings>enable</ImplicitUsings>",
        "<PackageReference Include=\"Microsoft.AspNetCore.Components.WebAssembly\" "
        "Version=\"8.0.11\" />",
        "<PackageReference Include=\"Microsoft.AspNetCore.Components.WebAssembly.DevServer\" "
        "Version=\"8.0.11\" PrivateAssets=\"all\" />"}},
      {"src/Program.cs",
       {"WebAssemblyHostBuilder.CreateDefault(args);", "RootComponents.Add<App>(\"#app\");",
        "RootComponents.Add<HeadOutlet>(\"head::after\");",
        "AddScoped(sp => new HttpClient { BaseAddress = new "
        "Uri(builder.HostEnvironment.BaseAddress) });",
        "await builder.Build().RunAsync();"}},
      {"src/App.razor",
       {"<Router AppAssembly=\"@typeof(App).Assembly\">",
        "Sorry, there's nothing at this address."}},
      {"src/wwwroot/index.html",
       {"<title>Kodra + Blazor</title>", "<base href=\"/\" />",
        "<link rel=\"stylesheet\" href=\"css/app.css\" />", "id=\"app\"",
        "<script src=\"_framework/blazor.webassembly.js\"></script>"}},
      {".gitignore", {"## Get latest from `dotnet new gitignore`\n", "\n[Bb]in/\n", "\n[Oo]bj/\n"}},
  };
  for (const auto& c : cases) {
    for (const std::string& wanted : c.texts) {
      EXPECT_TRUE(files[c.path].contains(wanted)) << c.path << " lacks " << wanted;
    }
  }

  // Parsed and not searched as text, so the layout of the file may change without breaking the
  // checks on its values.
  JsonValue launch =
      testing::json_or_fail(files["src/Properties/launchSettings.json"], "launchSettings.json");
  const JsonValue& profiles = testing::member(launch, "profiles");
  // Exactly one profile is allowed. With a second one in front, `dotnet run` could pick other
  // settings, because it takes the first usable profile when none is named.
  EXPECT_EQ(profiles.keys(), std::vector<std::string>{"http"});
  const JsonValue& http = testing::member(profiles, "http");
  // This is where the development server listens, so it has to be the same address as the dev
  // address in the configuration.
  EXPECT_EQ(http.string_at("applicationUrl"), "http://localhost:1420");
  // Without the kind check, a value that is not a boolean might read as false on the next line and
  // pass.
  EXPECT_EQ(testing::member(http, "launchBrowser").kind, JsonValue::kBool);
  EXPECT_FALSE(testing::member(http, "launchBrowser").boolean);
  // Compares the full list of pairs, so an additional variable fails too.
  EXPECT_EQ(testing::member(http, "environmentVariables").string_members(),
            (std::vector<std::pair<std::string, std::string>>{
                {"ASPNETCORE_ENVIRONMENT", "Development"}}));

  // The logo is written byte for byte, at the size the page was laid out for.
  const std::string& logo = files["src/wwwroot/img/blazor.png"];
  // Compares binary content, zero bytes included, which would show if the image had been run
  // through the template renderer or treated as text.
  EXPECT_EQ(logo, stored("template-blazor/src/wwwroot/img/blazor.png"));
  // The PNG signature takes 8 bytes, the first chunk's length 4, its type 4, and width and height
  // 4 each: 24 in all. Fatal because the reads below index up to byte 23.
  ASSERT_GE(logo.size(), 24u);
  ASSERT_EQ(logo.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The type of the first chunk sits at 12, after the signature and the length. Only if it is the
  // header chunk do the next eight bytes hold the width and the height.
  ASSERT_EQ(logo.substr(12, 4), "IHDR");
  // Reads four bytes with the highest first, as PNG stores its numbers. The width bytes 00 00 07
  // 93 build up as 0, 0, 7 and then 7 * 256 + 147 = 1939. The cast to `unsigned char` matters:
  // where `char` is signed, 0x93 would be negative and its sign bits would overwrite the higher
  // bytes.
  auto be32 = [&logo](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(logo[at + i]);
    return value;
  };
  // Width at 16 and height at 20, in pixels. Replacing the logo with one of another size means
  // changing both numbers here.
  EXPECT_EQ(be32(16), 1939u);
  EXPECT_EQ(be32(20), 1758u);
}

}  // namespace
}  // namespace kodra
