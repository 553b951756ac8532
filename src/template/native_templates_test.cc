// The Rust-frontend templates (yew, leptos, sycamore, dioxus) and the .NET template (blazor),
// checked through real renders of the build's template tree: the written trees, the values
// their manifests hand to the configuration, the version-dependent namespace, and that every
// rendered source and data file still parses in its own language.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded_assets.h"
#include "lib/project.h"
#include "template/render_testing.h"
#include "template/template_tree_testing.h"

namespace kodra {
namespace {

using testing::JsonValue;
using testing::ProjectFiles;

// The version loops below run once per entry, so a further version is tested only after it is
// added here.
constexpr FrameworkVersion kVersions[] = {FrameworkVersion::kV1, FrameworkVersion::kV2};

// One template with the manager it is rendered under. Tests that loop over native_templates() pick
// up a new entry by themselves; those with their own case tables need a row added.
struct NativeTemplate {
  Template t;
  PackageManager manager;
  std::set<std::string> paths;  // written besides the skeleton
};

// Built on the first call and returned by reference, so the loops can hold references to its
// entries. The paths are those of the default project name: the Blazor project file is
// KodraApp.csproj here and takes another name when the project does.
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

// Used as trace text, so that a failure inside the nested loops names its template and version.
std::string label(Template t, FrameworkVersion version) {
  return std::string(t.key()) + " under v" + std::string(version.display());
}

// A project rendered into a scratch directory that stays on disk for outside checkers.
struct RenderedOnDisk {
  // Members are initialized in this order and depend on it: project takes its location from
  // scratch, and status is the result of rendering project.
  testing::ScratchDir scratch;
  Project project;
  Status status;

  RenderedOnDisk(Template t, PackageManager manager, FrameworkVersion version)
      : project(testing::make_project(t, manager, version, scratch.path())),
        status(t.render(project)) {}

  // Returns full paths, target directory included, so a checker finds the files whatever its
  // working directory is.
  std::vector<std::string> paths_ending_in(std::string_view suffix) const {
    std::vector<std::string> paths;
    for (const std::string& path : testing::list_files(project.target_dir)) {
      if (path.ends_with(suffix)) paths.push_back(project.target_dir + "/" + path);
    }
    return paths;
  }
};

struct Outcome {
  // Stays -1, which no exit code can be, when the command could not be started or did not exit
  // normally.
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Makes a word reach the program as a single argument, with spaces, dollar signs and line breaks
// untouched by the shell. The Python programs passed after -c depend on this.
std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoted part is closed, an escaped
      // quote added and a new part opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs argv through the shell and waits for it to end. Each word is quoted on its own, and only
// the redirections added afterwards are left for the shell to interpret.
Outcome run_program(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& word : argv) command += shell_quoted(word) + " ";
  // popen captures standard output only, so standard error is sent into the same pipe to show up
  // in failure messages. Input from /dev/null keeps a program from waiting for the terminal.
  command += "2>&1 </dev/null";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, got);
  // The pipe has been read to its end by now, so the program cannot be stuck on a full pipe while
  // pclose waits for it. The value is a wait status, from which the exit code still has to be
  // extracted.
  int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

bool on_path(const std::string& program) {
  // The word after the script becomes $0, so the program name is passed as data and not pasted
  // into the script. The exit status is 0 only if the shell can resolve the name.
  return run_program({"sh", "-c", "command -v \"$0\"", program}).status == 0;
}

// Parses every TOML or XML file named on the command line; names each one that fails.
constexpr const char* kParseDataFiles = R"(
import sys, tomllib, xml.etree.ElementTree as ElementTree
failed = 0
for path in sys.argv[1:]:
    try:
        if path.endswith(".toml"):
            with open(path, "rb") as f:
                tomllib.load(f)
        else:
            ElementTree.parse(path)
    except Exception as error:
        print(path + ": " + str(error))
        failed = 1
sys.exit(failed)
)";

// Prints every TOML file named on the command line as one line of JSON.
constexpr const char* kTomlAsJson = R"(
import json, sys, tomllib
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        print(json.dumps(tomllib.load(f)))
)";

// Returns a value, so it cannot use ASSERT. A parse error is recorded and an empty value returned,
// with which the caller's later checks go on. The message operands, error() among them, are
// evaluated only when the expectation fails.
JsonValue json_of(const std::string& text, const std::string& what) {
  Result<JsonValue> value = testing::parse_json(text);
  EXPECT_TRUE(value.has_value()) << what << ": " << value.error().to_string() << "\n" << text;
  return value ? *value : JsonValue();
}

// A missing key gives a shared empty value instead of a null pointer, so lookups can be nested and
// a gap shows up as a failed comparison. The result refers into object, which must outlive it;
// callers therefore keep the parsed document in a named variable.
const JsonValue& member(const JsonValue& object, std::string_view key) {
  static const JsonValue kMissing;
  const JsonValue* found = object.find(key);
  return found ? *found : kMissing;
}

// Both versions are held to the same set of paths; what differs between them is the content, which
// later tests check.
TEST(NativeTemplates, WriteExactlyTheirTreesUnderEitherVersion) {
  for (const NativeTemplate& native : native_templates()) {
    for (FrameworkVersion version : kVersions) {
      testing::expect_tree(native.t, native.manager, version, native.paths);
    }
  }
}

// One row of expected values serves both versions, since only the keys and their places differ,
// not the values.
TEST(NativeTemplates, ConfigurationCarriesTheManifestValues) {
  const struct {
    Template t;
    PackageManager manager;
    const char* dev_command;
    const char* build_command;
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
    for (FrameworkVersion version : kVersions) {
      SCOPED_TRACE(label(c.t, version));
      Result<ProjectFiles> files = testing::render_project(c.t, c.manager, version);
      ASSERT_TRUE(files.has_value()) << files.error().to_string();
      JsonValue config = json_of((*files)["src-kodra/kodra.conf.json"], "kodra.conf.json");
      const JsonValue& build = member(config, "build");
      EXPECT_EQ(build.string_at("beforeDevCommand"), c.dev_command);
      EXPECT_EQ(build.string_at("beforeBuildCommand"), c.build_command);
      // Version 1 keeps all of these under "build", as devPath, distDir and withGlobalKodra.
      // Version 2 renames the first two to devUrl and frontendDist and has the third under "app".
      const bool v2 = version == FrameworkVersion::kV2;
      EXPECT_EQ(build.string_at(v2 ? "devUrl" : "devPath"), "http://localhost:1420");
      EXPECT_EQ(build.string_at(v2 ? "frontendDist" : "distDir"), c.frontend_dist);
      // The Rust frontends reach the native side only through the global object.
      const JsonValue& global = member(v2 ? member(config, "app") : build, "withGlobalKodra");
      // The kind is checked as well as the value, so that a quoted "true" does not pass for a
      // boolean.
      EXPECT_EQ(global.kind, JsonValue::kBool);
      EXPECT_TRUE(global.boolean);
    }
  }
}

// "my-cool_app" loses both separators and gets a capital at the start and after each of them,
// which gives MyCoolApp. That one name has to agree in the project file's name, both commands and
// the imported namespace, or the rendered project would refer to something that is not there.
TEST(NativeTemplates, BlazorProjectFileTakesThePascalCaseProjectName) {
  for (FrameworkVersion version : kVersions) {
    SCOPED_TRACE(label(Template::kBlazor, version));
    Result<ProjectFiles> files =
        testing::render_project(Template::kBlazor, PackageManager::kDotnet, version, "my-cool_app");
    ASSERT_TRUE(files.has_value()) << files.error().to_string();
    EXPECT_TRUE(files->contains("src/MyCoolApp.csproj"));
    // The file must be renamed, not written a second time under the default name.
    EXPECT_FALSE(files->contains("src/KodraApp.csproj"));
    const std::string& csproj = (*files)["src/MyCoolApp.csproj"];
    EXPECT_NE(csproj.find("Sdk=\"Microsoft.NET.Sdk.BlazorWebAssembly\""), std::string::npos);

    JsonValue config = json_of((*files)["src-kodra/kodra.conf.json"], "kodra.conf.json");
    const JsonValue& build = member(config, "build");
    EXPECT_EQ(build.string_at("beforeDevCommand"),
              "dotnet watch run --project src/MyCoolApp.csproj");
    EXPECT_EQ(build.string_at("beforeBuildCommand"),
              "dotnet publish -c release src/MyCoolApp.csproj -o dist");

    // The namespace the project file implies is the one the sources import.
    EXPECT_NE((*files)["src/Program.cs"].find("\nusing MyCoolApp;\n"), std::string::npos);
    // ends_with also fixes the import as the last line, complete with its line break.
    EXPECT_TRUE((*files)["src/_Imports.razor"].ends_with("\n@using MyCoolApp\n"));
  }
}

// Checks each source both ways: the call and guide of its own version must be present and those of
// the other version absent. A template that wrote both branches would pass the first half alone.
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
  // Neither address contains the other, because the first has a version segment between host and
  // path. Otherwise the search for the unwanted one could match inside the wanted one.
  constexpr const char* kV1Guide = "https://kodra.app/v1/docs/commands/";
  constexpr const char* kV2Guide = "https://kodra.app/docs/commands/";
  for (const auto& c : cases) {
    for (FrameworkVersion version : kVersions) {
      SCOPED_TRACE(label(c.t, version));
      Result<ProjectFiles> files = testing::render_project(c.t, c.manager, version);
      ASSERT_TRUE(files.has_value()) << files.error().to_string();
      const std::string& source = (*files)[c.file];
      const bool v2 = version == FrameworkVersion::kV2;
      for (std::string_view wanted : {v2 ? c.v2_call : c.v1_call, v2 ? kV2Guide : kV1Guide}) {
        EXPECT_TRUE(source.contains(wanted)) << c.file << " lacks " << wanted;
      }
      for (std::string_view unwanted : {v2 ? c.v1_call : c.v2_call, v2 ? kV1Guide : kV2Guide}) {
        EXPECT_FALSE(source.contains(unwanted)) << c.file << " has " << unwanted;
      }
    }
  }
}

// Renders one project per row, has Python turn all the manifests into JSON in a single run, and
// matches output line i to row i. Dioxus appears twice because two of its files carry the name.
TEST(NativeTemplates, RustManifestsNameTheUiPackageInsideTheWorkspace) {
  if (!on_path("python3")) GTEST_SKIP() << "python3 is not on PATH";
  const struct {
    Template t;
    const char* file;
    const char* table;
  } cases[] = {
      {Template::kYew, "Cargo.toml", "package"},
      {Template::kLeptos, "Cargo.toml", "package"},
      {Template::kSycamore, "Cargo.toml", "package"},
      {Template::kDioxus, "Cargo.toml", "package"},
      {Template::kDioxus, "Dioxus.toml", "application"},
  };
  // Each project owns the scratch directory its files lie in, so all of them are kept until the
  // checker has run. The pointers let the vector grow without moving the projects.
  std::vector<std::unique_ptr<RenderedOnDisk>> projects;
  std::vector<std::string> argv = {"python3", "-c", kTomlAsJson};
  for (const auto& c : cases) {
    projects.push_back(
        std::make_unique<RenderedOnDisk>(c.t, PackageManager::kCargo, FrameworkVersion::kV2));
    ASSERT_TRUE(projects.back()->status.has_value())
        << c.t.key() << ": " << projects.back()->status.error().to_string();
    argv.push_back(projects.back()->project.target_dir + "/" + c.file);
  }
  Outcome parsed = run_program(argv);
  ASSERT_EQ(parsed.status, 0) << parsed.output;
  std::vector<std::string> documents;
  // Each document is one line, since json.dumps escapes line breaks within strings. Text after the
  // last line break is dropped; print ends every document with one, so no document is lost.
  for (std::size_t at = 0, end; (end = parsed.output.find('\n', at)) != std::string::npos;
       at = end + 1) {
    documents.push_back(parsed.output.substr(at, end - at));
  }
  // Must hold before the loop below indexes documents by row. A stray warning would also show
  // here, as standard error is part of the output.
  ASSERT_EQ(documents.size(), std::size(cases)) << parsed.output;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(std::string(c.t.key()) + " " + c.file);
    JsonValue manifest = json_of(documents[i], c.file);
    EXPECT_EQ(member(manifest, c.table).string_at("name"), "kodra-app-ui");
    // Compared as string_view because == on two character pointers would compare addresses.
    // Dioxus.toml is left out, as the workspace is looked up in Cargo.toml only.
    if (std::string_view(c.file) == "Cargo.toml") {
      const JsonValue& members = member(member(manifest, "workspace"), "members");
      ASSERT_EQ(members.items.size(), 1u);
      EXPECT_EQ(members.items[0].text, "src-kodra");
    }
  }
}

TEST(NativeTemplates, RenderedRustSourcesParse) {
  if (!on_path("rustfmt")) GTEST_SKIP() << "rustfmt is not on PATH";
  std::vector<std::unique_ptr<RenderedOnDisk>> projects;
  // rustfmt only reformats, so it fails only on files that are not valid Rust.
  std::vector<std::string> argv = {"rustfmt", "--edition", "2021", "--emit", "stdout"};
  for (const NativeTemplate& native : native_templates()) {
    // The Blazor frontend has no Rust source of its own in the list above.
    if (native.t == Template::kBlazor) continue;
    for (FrameworkVersion version : kVersions) {
      SCOPED_TRACE(label(native.t, version));
      projects.push_back(std::make_unique<RenderedOnDisk>(native.t, native.manager, version));
      const RenderedOnDisk& rendered = *projects.back();
      ASSERT_TRUE(rendered.status.has_value()) << rendered.status.error().to_string();
      std::vector<std::string> sources = rendered.paths_ending_in(".rs");
      // The frontend's two sources and at least the native side's build script and entry.
      EXPECT_GE(sources.size(), 4u);
      // The files of all projects go into one rustfmt run, so the projects must stay alive until
      // that run is over.
      argv.insert(argv.end(), sources.begin(), sources.end());
    }
  }
  Outcome checked = run_program(argv);
  EXPECT_EQ(checked.status, 0) << checked.output;
}

// JSON is parsed in this process right after each render, while TOML and project files are only
// collected and go to Python together at the end.
TEST(NativeTemplates, RenderedDataFilesParse) {
  std::vector<std::unique_ptr<RenderedOnDisk>> projects;
  std::vector<std::string> argv = {"python3", "-c", kParseDataFiles};
  for (const NativeTemplate& native : native_templates()) {
    for (FrameworkVersion version : kVersions) {
      SCOPED_TRACE(label(native.t, version));
      projects.push_back(std::make_unique<RenderedOnDisk>(native.t, native.manager, version));
      const RenderedOnDisk& rendered = *projects.back();
      ASSERT_TRUE(rendered.status.has_value()) << rendered.status.error().to_string();

      std::vector<std::string> json = rendered.paths_ending_in(".json");
      // An empty list would let the loop below pass without checking anything.
      EXPECT_FALSE(json.empty());
      for (const std::string& path : json) json_of(testing::read_file(path), path);

      // Remembers the length so that each render is seen to add at least one TOML or project file;
      // otherwise a wrong suffix would go unnoticed.
      std::size_t before = argv.size();
      for (const char* suffix : {".toml", ".csproj"}) {
        for (const std::string& path : rendered.paths_ending_in(suffix)) argv.push_back(path);
      }
      EXPECT_GT(argv.size(), before);
    }
  }
  // Skipping only here, after the loop, means the JSON checks have run even where Python is
  // missing.
  if (!on_path("python3")) GTEST_SKIP() << "python3 is not on PATH: TOML and XML were not checked";
  Outcome checked = run_program(argv);
  EXPECT_EQ(checked.status, 0) << checked.output;
}

// lte ends a document silently at a "!" or a stray "endif" that directly follows a tag, so a
// template can render without error and still lose its tail. Whatever follows the last tag of
// every rendered source must therefore reach the written file.
TEST(NativeTemplates, RenderedFilesKeepTheTextAfterTheirLastTag) {
  // The stored sources are read from the same kind of store that rendering uses, so the expected
  // endings need no copy in this test.
  const EmbeddedAssets& store = EmbeddedAssets::templates();
  for (const NativeTemplate& native : native_templates()) {
    const std::string prefix = "template-" + std::string(native.t.key()) + "/";
    std::vector<std::string> sources;
    for (std::string_view path : store.iter()) {
      if (path.starts_with(prefix) && path.ends_with(".lte")) sources.emplace_back(path);
    }
    // Guards against a prefix that matches nothing, with which the loop over the sources would
    // check nothing.
    EXPECT_GE(sources.size(), 2u) << prefix;
    for (FrameworkVersion version : kVersions) {
      SCOPED_TRACE(label(native.t, version));
      Result<ProjectFiles> files = testing::render_project(native.t, native.manager, version);
      ASSERT_TRUE(files.has_value()) << files.error().to_string();
      for (const std::string& source : sources) {
        std::optional<EmbeddedFile> stored = store.get(source);
        ASSERT_TRUE(stored.has_value()) << source;
        std::string_view bytes = stored->bytes();
        // For a source ending in "{% endif %}" and then "}" with a line break, the tail is that
        // brace and line break. A source without such a tag counts as tail from start to end.
        std::size_t last_tag = bytes.rfind("%}");
        std::string_view tail =
            last_tag == std::string_view::npos ? bytes : bytes.substr(last_tag + 2);
        // Every text ends with the empty string, so an empty tail would make the comparison below
        // pass without proving anything.
        ASSERT_FALSE(tail.empty()) << source << " ends in a tag";
        // Cuts the directory prefix and the suffix: "template-yew/src/app.rs.lte" has 27
        // characters, of which 13 and 4 go, leaving the 10 of "src/app.rs".
        std::string written = source.substr(
            prefix.size(), source.size() - prefix.size() - std::string_view(".lte").size());
        // Looked up first, so that a file that was not written fails under its own name and not as
        // a wrong ending.
        ASSERT_TRUE(files->contains(written)) << written;
        EXPECT_TRUE((*files)[written].ends_with(tail)) << written;
      }
    }
  }
}

}  // namespace
}  // namespace kodra
