// Names against every template: a run under --yes either refuses the name before anything is
// written, with the message that says why, or writes a project whose JSON, TOML and XML files
// all parse, whose Cargo package names cargo accepts and whose library names Rust accepts.
// Python reads the TOML and XML.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "lib/ending.h"
#include "lib/options.h"
#include "lib/question_flow.h"
#include "template/compatibility.h"
#include "testing/external_tools_testing.h"
#include "testing/render_testing.h"
#include "testing/template_tree_testing.h"

namespace kodra {
namespace {

using testing::JsonValue;

// Every answer comes from the command line and --yes, so a question is a failure.
class NoQuestions final : public Prompter {
 public:
  // Fails the test and returns an error instead of an invented answer, so the run ends at the
  // first question. The error then reaches run_name as a refusal.
  Result<std::string> text(std::string_view question, std::string_view, const Validator&) override {
    ADD_FAILURE() << "asked: " << question;
    return fail("asked");
  }
  Result<std::size_t> select(std::string_view question, const std::vector<std::string>&) override {
    ADD_FAILURE() << "asked: " << question;
    return fail("asked");
  }
  Result<bool> confirm(std::string_view question) override {
    ADD_FAILURE() << "asked: " << question;
    return fail("asked");
  }
};

struct Target {
  Template t;
  PackageManager manager;
};

// Every template under the first manager of each language family that serves it (cargo,
// pnpm, dotnet), and under every framework version.
std::vector<std::pair<Target, std::string_view>> targets() {
  std::vector<std::pair<Target, std::string_view>> out;
  for (Template t : Template::all()) {
    for (FrontendLanguage family : FrontendLanguage::question_order()) {
      // The front of the list stands for its whole family, which keeps the number of runs down.
      const PackageManager m = family.managers().front();
      // Pairs that do not go together are left out, since settle_project would end them as
      // incompatible whatever the name. Vanilla, for example, stays in with pnpm and with cargo
      // but not with dotnet.
      if (!require_compatible(t, m)) continue;
      for (FrameworkVersion version : FrameworkVersion::all()) {
        // The pair holds only a view, so number() has to refer to text that outlives the loop
        // variable.
        out.push_back({{t, m}, version.number()});
      }
    }
  }
  return out;
}

// cargo's rule for a package name: a Unicode XID start character or "_" first, then XID
// continue characters or "-".
bool cargo_accepts(std::string_view name) {
  // Without this an empty name would skip the loop and count as accepted.
  if (name.empty()) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    // pos counts bytes, not characters, and decoding starts at the rest of the name. In "über-app"
    // the first character takes two bytes, so the second round starts at 2.
    const Utf8Char unit = decode_utf8(name.substr(pos));
    // Bytes that are not UTF-8, such as a lone 0xFF, end the check before their code point is
    // used.
    if (!unit.valid) return false;
    const auto c = static_cast<UChar32>(unit.code_point);
    // A digit may continue a name but not start it, so "a1" passes and "1app" fails at position 0.
    // "_" is named only for the start, because XID continue already contains it, and "-" only for
    // the rest, because XID leaves it out.
    const bool ok = pos == 0 ? c == '_' || u_hasBinaryProperty(c, UCHAR_XID_START)
                             : c == '-' || u_hasBinaryProperty(c, UCHAR_XID_CONTINUE);
    if (!ok) return false;
    pos += unit.length;
  }
  return true;
}

// Tests the checker itself, since the large test below proves nothing about package names if
// cargo_accepts lets everything through.
TEST(RenderedNamesCheckTest, CargoRule) {
  for (const char* name : {"kodra-app", "my_app", "_x", "über-app", "οδος", "a1"}) {
    EXPECT_TRUE(cargo_accepts(name)) << name;
  }
  for (const char* name : {"", "1app", "-x", "my!app", "a b", "a\"b", "a½", "\xff"}) {
    EXPECT_FALSE(cargo_accepts(name)) << name;
  }
}

// A run of one name with one template, left on disk for the outside parsers.
struct NameRun {
  testing::ScratchDir cwd;
  // Set only when the flow settled, so an empty value means the run ended early.
  std::optional<Project> project;
  std::string refusal;  // the standard-error text when the run ended
  // Has a meaning only once project is set, because a run that ended earlier never assigns it.
  Status rendered;
};

// Takes one name through parsing, settling and rendering, and stops at the first step that fails.
// The result lives on the heap so that a growing vector moves only pointers and the scratch
// directory stays where it is.
std::unique_ptr<NameRun> run_name(const Target& target, std::string_view version,
                                  const std::vector<std::string>& name_args) {
  auto out = std::make_unique<NameRun>();
  std::vector<std::string> args = {"-y",
                                   "-m",
                                   std::string(target.manager.name()),
                                   "-t",
                                   std::string(target.t.key()),
                                   "--kodra-version",
                                   std::string(version)};
  // The case supplies the project name and, where it has one, the identifier. Everything else is
  // fixed above, which leaves nothing to ask.
  args.insert(args.end(), name_args.begin(), name_args.end());
  auto parsed = parse_options(args, "x");
  if (!parsed) {
    ADD_FAILURE() << parsed.error().to_string();
    return out;
  }
  NoQuestions prompter;
  auto settled = settle_project(std::get<CommandLineOptions>(*parsed),
                                FlowContext{out->cwd.path(), std::nullopt, prompter});
  if (!settled) {
    // Kept as the user would see it, so the test can compare the whole text.
    out->refusal = Ending::from(settled.error()).err;
    return out;
  }
  out->project = settled->project;
  // A failed rendering is stored and not reported here; the test asserts on it where its trace
  // names the template.
  out->rendered = testing::render_into_target(*out->project);
  return out;
}

// Under --yes nobody can correct a suggested package name, so a suggestion that breaks the rule
// ends the run with this text.
const char kRule[] =
    "Package name should only include lowercase alphanumeric character and hyphens \"-\" and "
    "doesn't start with numbers";

struct NameCase {
  const char* label;
  std::vector<std::string> args;  // the project name, and the identifier where one is given
  // The bare message, without the colored prefix and the newline that the test adds. Without a
  // value the project must be written.
  std::optional<std::string> refused;
};

// Accepted names sit beside refused ones to mark the border: "My.App: Two~" still yields a usable
// package name, while "My App!" and "C++" do not. The digit rule reaches beyond ASCII, as the last
// case shows.
const NameCase kNameCases[] = {
    {"Default", {"kodra-app"}, std::nullopt},
    {"Space", {"my app"}, std::nullopt},
    {"Directories", {"a/b/c"}, std::nullopt},
    {"LeadingDigit", {"1app"}, std::nullopt},
    {"Unicode", {"Ünïcode"}, std::nullopt},
    {"Separators", {"my-cool_app"}, std::nullopt},
    {"DotsColonTilde", {"My.App: Two~"}, std::nullopt},
    {"FinalSigma", {"ΟΔΟΣ"}, std::nullopt},
    {"CurrentDirectory", {"."}, std::nullopt},
    {"IdentifierWithApostropheAndSpace", {"x", "--identifier", "it's ünïcode.app"}, std::nullopt},
    {"DoubleQuote", {"say\"hi"}, "Project name should not include a double quote (\")"},
    {"Backslash", {"C:\\Projects\\X"}, "Project name should not include a backslash (\\)"},
    {"Tab", {"tab\tname"}, "Project name should not include a control character (U+0009)"},
    {"EscapeSequence",
     {"\x1b[31mred"},
     "Project name should not include a control character (U+001B)"},
    {"IdentifierDoubleQuote",
     {"x", "--identifier", "com.\"x"},
     "Identifier should not include a double quote (\")"},
    {"IdentifierDelete",
     {"x", "--identifier", "com.x\x7f"},
     "Identifier should not include a control character (U+007F)"},
    {"SuggestionWithBang", {"My App!"}, kRule},
    {"SuggestionWithPlus", {"C++"}, kRule},
    // Package names cargo takes, and the ASCII library name Rust needs beside a Unicode one.
    {"HyphenFirst", {"-x"}, std::nullopt},
    {"PackageBeyondAscii", {"über-app"}, std::nullopt},
    {"DigitBeyondAsciiFirst", {"٣app"}, kRule},
};

class RenderedNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RenderedNamesTest, RefusedOrWrittenIntoFilesThatParse) {
  const NameCase& c = GetParam();
  // Keeps every run until the end, because Python reads the files only after the loop.
  std::vector<std::unique_ptr<NameRun>> runs;
  std::vector<std::string> data_files = testing::python_parser("parse_data_files.py");
  std::vector<std::string> cargo_files = testing::python_parser("toml_as_json.py");
  // The words of the command itself, counted before any path is appended, so that the number of
  // manifests can be worked out at the end.
  const std::size_t command_words = cargo_files.size();
  for (const auto& [target, version] : targets()) {
    SCOPED_TRACE(std::string(target.t.key()) + " with " + std::string(target.manager.name()) +
                 " under v" + std::string(version));
    runs.push_back(run_name(target, version, c.args));
    const NameRun& r = *runs.back();
    if (c.refused) {
      EXPECT_EQ(r.refusal, "\x1b[1m\x1b[31merror\x1b[0m: " + *c.refused + "\n");
      // A refusal must come before anything is written, so the scratch directory is still empty.
      EXPECT_TRUE(std::filesystem::is_empty(r.cwd.path()));
      continue;
    }
    // Stops the test here, because the root below is read through project.
    ASSERT_TRUE(r.project.has_value()) << r.refusal;
    ASSERT_TRUE(r.rendered.has_value()) << r.rendered.error().to_string();
    const std::string& root = r.project->target_dir;
    for (const std::string& path : testing::list_files(root)) {
      const std::string full = root + "/" + path;
      // JSON is parsed in this process, while TOML and XML paths are collected for one Python run
      // over all templates.
      if (path.ends_with(".json")) {
        Result<JsonValue> json = testing::parse_json(testing::read_file(full));
        EXPECT_TRUE(json.has_value()) << path << ": " << json.error().to_string();
      } else if (path.ends_with(".toml") || path.ends_with(".csproj") || path.ends_with(".svg")) {
        data_files.push_back(full);
      }
      // A manifest goes into both lists: once to be parsed like other TOML, and once to have its
      // names read.
      if (path == "Cargo.toml" || path == "src-kodra/Cargo.toml") cargo_files.push_back(full);
    }
  }
  // Returning before the look for Python lets refused names pass on machines without it.
  if (c.refused) return;
  if (!testing::on_path("python3"))
    GTEST_SKIP() << "python3 is not on PATH: TOML and XML unchecked";

  testing::Outcome parsed = testing::run_program(data_files);
  EXPECT_EQ(parsed.status, 0) << parsed.output;
  testing::Outcome manifests = testing::run_program(cargo_files);
  ASSERT_EQ(manifests.status, 0) << manifests.output;
  std::size_t count = 0;
  // The script prints one JSON object per line. Each newline closes one manifest, and text after
  // the last newline would not be counted.
  for (std::size_t at = 0, end; (end = manifests.output.find('\n', at)) != std::string::npos;
       at = end + 1, ++count) {
    Result<JsonValue> manifest = testing::parse_json(manifests.output.substr(at, end - at));
    ASSERT_TRUE(manifest.has_value()) << manifest.error().to_string();
    const JsonValue* package = manifest->find("package");
    ASSERT_NE(package, nullptr);
    const std::string name = package->string_at("name");
    // "1app" and "-x" are accepted as project names although this check refuses both, so the
    // package name written for them has to differ.
    EXPECT_TRUE(cargo_accepts(name)) << name;
    // A library that Rust names: an ASCII identifier.
    if (const JsonValue* lib = manifest->find("lib")) {
      const std::string lib_name = lib->string_at("name");
      // A hyphen fails here, so a library cannot simply reuse a package name like my-app. The
      // casts matter because the character functions are undefined for negative values, which
      // bytes beyond ASCII can have.
      EXPECT_TRUE(!lib_name.empty() && !std::isdigit(static_cast<unsigned char>(lib_name[0])) &&
                  std::all_of(lib_name.begin(), lib_name.end(), [](char ch) {
                    return ch == '_' || std::isalnum(static_cast<unsigned char>(ch));
                  }))
          << lib_name;
    }
  }
  // Catches a manifest that the script passed over, which would otherwise go unchecked without
  // notice.
  EXPECT_EQ(count, cargo_files.size() - command_words);
}

INSTANTIATE_TEST_SUITE_P(Names, RenderedNamesTest, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           // GoogleTest builds the test name from the label, so labels must be
                           // unique and use only ASCII letters, digits or underscores.
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace kodra
