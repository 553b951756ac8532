// Rendered native projects (yew, leptos, sycamore, dioxus and blazor) handed to outside
// parsers: Python's TOML and XML readers and rustfmt read every manifest, data file and Rust
// source a render writes, under both framework versions. A parser that is not installed
// makes its test skip.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/json_testing.h"
#include "testing/external_tools_testing.h"
#include "testing/render_testing.h"
#include "testing/template_tree_testing.h"

namespace kodra {
namespace {

using testing::JsonValue;

// The templates that no JavaScript manager generates, each with the manager that does.
std::vector<std::pair<Template, PackageManager>> native_templates() {
  std::vector<std::pair<Template, PackageManager>> natives;
  for (Template t : Template::all()) {
    // Accepting the TypeScript/JavaScript language is what rules a template out, so a new template
    // joins these tests by itself as soon as it doesn't.
    if (t.accepted_by(FrontendLanguage::kTypeScriptJavaScript)) continue;
    // Whatever accepts neither JavaScript nor Rust gets the dotnet manager, so a template for a
    // further language would be paired with it without notice.
    natives.emplace_back(t, t.accepted_by(FrontendLanguage::kRust) ? PackageManager::kCargo
                                                                   : PackageManager::kDotnet);
  }
  return natives;
}

// Renders one project per case, hands the files to a single Python run and matches the output to
// the cases by position. That needs one line of JSON for each file, in argument order.
TEST(NativeTemplates, RustManifestsNameTheUiPackageInsideTheWorkspace) {
  if (!testing::on_path("python3")) GTEST_SKIP() << "python3 is not on PATH";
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
  // Keeps the rendered projects alive until the parser has run, because argv names files inside
  // their target directories. The pointers also let the vector grow without moving a project.
  std::vector<std::unique_ptr<testing::RenderedOnDisk>> projects;
  std::vector<std::string> argv = testing::python_parser("toml_as_json.py");
  for (const auto& c : cases) {
    projects.push_back(std::make_unique<testing::RenderedOnDisk>(c.t, PackageManager::kCargo,
                                                                 FrameworkVersion::kV2));
    // The streamed message is evaluated only when the assertion fails, so `error()` is not read
    // from a render that succeeded.
    ASSERT_TRUE(projects.back()->status.has_value())
        << c.t.key() << ": " << projects.back()->status.error().to_string();
    argv.push_back(projects.back()->project.target_dir + "/" + c.file);
  }
  testing::Outcome parsed = testing::run_program(argv);
  ASSERT_EQ(parsed.status, 0) << parsed.output;
  std::vector<std::string> documents;
  // Takes only lines that end in a newline: `a\nb\n` gives `a` (0 to 1) and `b` (2 to 3), then the
  // search from 4 finds nothing and stops. Text after the last newline would be dropped and show
  // up in the count below.
  for (std::size_t at = 0, end; (end = parsed.output.find('\n', at)) != std::string::npos;
       at = end + 1) {
    documents.push_back(parsed.output.substr(at, end - at));
  }
  // Has to be fatal, since the loop below indexes `documents` by case number. Dioxus stands in the
  // table twice, so five cases expect five documents from five renders.
  ASSERT_EQ(documents.size(), std::size(cases)) << parsed.output;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(std::string(c.t.key()) + " " + c.file);
    JsonValue manifest = testing::json_or_fail(documents[i], c.file);
    EXPECT_EQ(testing::member(manifest, c.table).string_at("name"), "kodra-app-ui");
    // The workspace is checked for Cargo manifests only; for Dioxus.toml the name in its
    // "application" table is the whole check.
    if (std::string_view(c.file) == "Cargo.toml") {
      const JsonValue& members = testing::member(testing::member(manifest, "workspace"), "members");
      // Fatal so that `items[0]` exists when the next line reads it.
      ASSERT_EQ(members.items.size(), 1u);
      EXPECT_EQ(members.items[0].text, "src-kodra");
    }
  }
}

// Gathers the Rust sources of all cargo templates under each version and runs rustfmt once over
// the lot. A syntax error therefore shows up in the exit status and the printed output, not under
// one template's trace.
TEST(NativeTemplates, RenderedRustSourcesParse) {
  if (!testing::on_path("rustfmt")) GTEST_SKIP() << "rustfmt is not on PATH";
  std::vector<std::unique_ptr<testing::RenderedOnDisk>> projects;
  // rustfmt only reformats, so it fails only on files that are not valid Rust.
  std::vector<std::string> argv = {"rustfmt", "--edition", "2021", "--emit", "stdout"};
  for (const auto& [t, manager] : native_templates()) {
    // The lower bound of four sources below counts two from a Rust frontend, which a dotnet
    // project doesn't have.
    if (manager == PackageManager::kDotnet) continue;
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(testing::trace(t, version));
      projects.push_back(std::make_unique<testing::RenderedOnDisk>(t, manager, version));
      const testing::RenderedOnDisk& rendered = *projects.back();
      ASSERT_TRUE(rendered.status.has_value()) << rendered.status.error().to_string();
      std::vector<std::string> sources = rendered.paths_ending_in(".rs");
      // The frontend's two sources and at least the native side's build script and entry.
      EXPECT_GE(sources.size(), 4u);
      argv.insert(argv.end(), sources.begin(), sources.end());
    }
  }
  testing::Outcome checked = testing::run_program(argv);
  EXPECT_EQ(checked.status, 0) << checked.output;
}

// JSON is parsed in this process, while TOML and project files are collected for one Python run at
// the end. The check for python3 comes after the loop so that the renders and the JSON are tested
// even where the rest must be skipped.
TEST(NativeTemplates, RenderedDataFilesParse) {
  std::vector<std::unique_ptr<testing::RenderedOnDisk>> projects;
  std::vector<std::string> argv = testing::python_parser("parse_data_files.py");
  for (const auto& [t, manager] : native_templates()) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      SCOPED_TRACE(testing::trace(t, version));
      projects.push_back(std::make_unique<testing::RenderedOnDisk>(t, manager, version));
      const testing::RenderedOnDisk& rendered = *projects.back();
      ASSERT_TRUE(rendered.status.has_value()) << rendered.status.error().to_string();

      std::vector<std::string> json = rendered.paths_ending_in(".json");
      EXPECT_FALSE(json.empty());
      for (const std::string& path : json) testing::json_or_fail(testing::read_file(path), path);

      // Remembers the argument count so that the check after the loop fails for a render that adds
      // neither a TOML nor a project file; otherwise it would go unnoticed among the files of the
      // other renders.
      std::size_t before = argv.size();
      for (const char* suffix : {".toml", ".csproj"}) {
        for (const std::string& path : rendered.paths_ending_in(suffix)) argv.push_back(path);
      }
      EXPECT_GT(argv.size(), before);
    }
  }
  if (!testing::on_path("python3"))
    GTEST_SKIP() << "python3 is not on PATH: TOML and XML were not checked";
  testing::Outcome checked = testing::run_program(argv);
  EXPECT_EQ(checked.status, 0) << checked.output;
}

// A dependency as "name version", followed by " [feature ...]" when it names features.
std::string dependency_text(const std::string& name, const JsonValue& value) {
  // A plain string is the version itself, so `wasm-bindgen = "0.2"` gives `wasm-bindgen 0.2`. A
  // table such as `{ version = "0.21", features = ["csr"] }` for yew gives `yew 0.21 [csr]`.
  if (value.kind == JsonValue::kString) return name + " " + value.text;
  std::string text = name + " " + value.string_at("version");
  // A table without "features" gets no brackets at all, while an empty list would print as ` []`.
  if (const JsonValue* features = value.find("features")) {
    text += " [";
    for (std::size_t i = 0; i < features->items.size(); ++i) {
      text += (i ? " " : "") + features->items[i].text;
    }
    text += "]";
  }
  return text;
}

// Compares the dependencies as a sequence, so a reordered entry fails just as a missing one does.
// This relies on the script and the JSON reader both keeping the order in which the manifest lists
// them. Only the older framework version is rendered here.
TEST(NativeTemplates, RustManifestsListTheirDependenciesInOrder) {
  if (!testing::on_path("python3")) GTEST_SKIP() << "python3 is not on PATH";
  const struct {
    Template t;
    std::vector<std::string> dependencies;
  } cases[] = {
      {Template::kYew,
       {"yew 0.21 [csr]", "wasm-bindgen 0.2", "wasm-bindgen-futures 0.4", "web-sys 0.3",
        "js-sys 0.3", "serde 1 [derive]", "serde-wasm-bindgen 0.6",
        "console_error_panic_hook 0.1.7"}},
      {Template::kLeptos,
       {"leptos 0.7 [csr]", "wasm-bindgen 0.2", "wasm-bindgen-futures 0.4", "js-sys 0.3",
        "serde 1 [derive]", "serde-wasm-bindgen 0.6", "console_error_panic_hook 0.1.7"}},
      {Template::kSycamore,
       {"sycamore 0.9 [suspense]", "wasm-bindgen 0.2", "wasm-bindgen-futures 0.4",
        "serde-wasm-bindgen 0.6", "serde 1 [derive]", "console_error_panic_hook 0.1.7"}},
      {Template::kDioxus,
       {"dioxus 0.6 [web]", "dioxus-logger 0.6", "wasm-bindgen 0.2", "wasm-bindgen-futures 0.4",
        "web-sys 0.3", "js-sys 0.3", "serde 1 [derive]", "serde-wasm-bindgen 0.6"}},
  };
  std::vector<std::unique_ptr<testing::RenderedOnDisk>> projects;
  std::vector<std::string> argv = testing::python_parser("toml_as_json.py");
  for (const auto& c : cases) {
    projects.push_back(std::make_unique<testing::RenderedOnDisk>(c.t, PackageManager::kCargo,
                                                                 FrameworkVersion::kV1));
    ASSERT_TRUE(projects.back()->status.has_value()) << projects.back()->status.error().to_string();
    argv.push_back(projects.back()->project.target_dir + "/Cargo.toml");
  }
  testing::Outcome parsed = testing::run_program(argv);
  ASSERT_EQ(parsed.status, 0) << parsed.output;
  // Start of the next unread line; each case consumes exactly one, in the order in which argv was
  // filled.
  std::size_t at = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t.key());
    const std::size_t end = parsed.output.find('\n', at);
    // Without a newline there is no document for this case, and the length computed from `end`
    // would be meaningless.
    ASSERT_NE(end, std::string::npos) << parsed.output;
    JsonValue manifest = testing::json_or_fail(parsed.output.substr(at, end - at), "Cargo.toml");
    at = end + 1;
    // Compares the key names as a list, so a further key in the package table or a different order
    // fails as well.
    EXPECT_EQ(testing::member(manifest, "package").keys(),
              (std::vector<std::string>{"name", "version", "edition"}));
    EXPECT_EQ(testing::member(manifest, "package").string_at("version"), "0.1.0");
    EXPECT_EQ(testing::member(manifest, "package").string_at("edition"), "2021");
    std::vector<std::string> listed;
    for (const auto& [name, value] : testing::member(manifest, "dependencies").members) {
      listed.push_back(dependency_text(name, value));
    }
    EXPECT_EQ(listed, c.dependencies);
  }
}

}  // namespace
}  // namespace kodra
