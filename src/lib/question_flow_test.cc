/*
 * Runs settle_project over tables of command lines and checks both what it settles and which
 * questions it puts on the way. ScriptedPrompter stands in for the terminal: it feeds the flow
 * prepared answers in order and keeps a log of the questions. In the first two tests run_flow
 * turns each outcome into one string, the settled answers or the text of the ending, which is
 * compared by its start, while the log is compared in full. The tests about the target directory
 * first create real entries on disk, because the overwrite check examines the file system.
 */
#include "lib/question_flow.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "lib/ending.h"
#include "lib/target_dir.h"
#include "testing/render_testing.h"
#include "testing/system_reasons_testing.h"

namespace kodra {
namespace {

// Answers questions from a script and records what was asked, one line per question:
// "text:QUESTION[DEFAULT]", "select:QUESTION[item|item]", "confirm:QUESTION".
class ScriptedPrompter final : public Prompter {
 public:
  // Takes its own copy of the script, so using answers up leaves the case in the table unchanged.
  explicit ScriptedPrompter(std::deque<std::string> answers) : answers_(std::move(answers)) {}

  // Plays one text question to its end, including the repeats after a refused answer. The question
  // is logged once, and each refusal adds a "rejected:" line with the validator's reason. The loop
  // ends only on an accepted answer, so a script has to finish with one the validator takes.
  Result<std::string> text(std::string_view question, std::string_view default_value,
                           const Validator& validator) override {
    asked.push_back("text:" + std::string(question) + "[" + std::string(default_value) + "]");
    while (true) {
      std::string answer = next();
      // An empty answer stands for pressing Enter. The default replaces it before validation, so
      // the default has to pass the validator like anything typed.
      if (answer.empty()) answer = default_value;
      // A question may come without a validator, and then the first answer is final.
      if (!validator) return answer;
      Status accepted = validator(answer);
      if (accepted) return answer;
      // With the answers "2app" and "", the first adds a "rejected:" line here and the loop comes
      // round again, where the empty answer becomes the default, such as my-app.
      asked.push_back("rejected:" + accepted.error().to_string());
    }
  }

  Result<std::size_t> select(std::string_view question,
                             const std::vector<std::string>& items) override {
    std::string joined;
    // The separator goes in front of every item but the first, so pnpm and yarn become
    // "pnpm|yarn".
    for (const auto& item : items) joined += (joined.empty() ? "" : "|") + item;
    asked.push_back("select:" + std::string(question) + "[" + joined + "]");
    std::string answer = next();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].rfind(answer, 0) == 0) return i;
    }
    ADD_FAILURE() << "no item starts with " << answer;
    // The failure above does not stop the test, so an index is still needed. The flow goes on with
    // the first item and the case is already marked as failed.
    return 0;
  }

  // Only an exact "y" agrees. An empty answer is a no, which the "answered no" case relies on.
  Result<bool> confirm(std::string_view question) override {
    asked.push_back("confirm:" + std::string(question));
    return next() == "y";
  }

  // The log in the order of events, with "rejected:" lines between the questions. It is public so
  // that run_flow can copy it out after the run.
  std::vector<std::string> asked;

 private:
  // Hands out the next answer for whichever kind of question comes. When the script has run out,
  // it records a failure and returns an empty string, which text reads as the default, select as
  // the first item and confirm as no.
  std::string next() {
    if (answers_.empty()) {
      ADD_FAILURE() << "asked more questions than the script answers";
      return "";
    }
    // The copy has to come before pop_front, which destroys the element that front refers to.
    std::string answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  // One queue serves all three kinds of question, so a script lists its answers in the order the
  // flow asks, not grouped by kind.
  std::deque<std::string> answers_;
};

// The language question when neither template nor manager is given and none was detected. Cases
// where the template narrows the families, or a detected manager reorders them, spell out their
// own text.
const char kLanguages[] =
    "select:Choose which language to use for your frontend[TypeScript / JavaScript - (pnpm, yarn, "
    "npm, deno, bun)|Rust - (cargo)|.NET - (dotnet)]";
// The manager order when none of these was detected. A detected one moves to the front and the
// rest keep their order: with bun detected the list reads bun, pnpm, yarn, npm, deno.
const char kJsManagers[] = "select:Choose your package manager[pnpm|yarn|npm|deno|bun]";
const char kFlavor[] = "select:Choose your UI flavor[TypeScript|JavaScript]";

// One run of the flow: what goes in (args, detected, answers) and what must come out (asked,
// result).
struct FlowCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<PackageManager> detected;
  std::deque<std::string> answers;
  // Compared in full, so an empty list demands that the run asks nothing at all.
  std::vector<std::string> asked;
  // The settled answers as "project|package|identifier|manager|template|version", or the
  // start of the ending's standard-error text.
  std::string result;
};

// Flattens the settled answers into one comparable line. The target directory is left out because
// it lies under a scratch directory whose path the tables cannot know, so run_flow checks it
// instead.
std::string summary(const Project& p) {
  return p.project_name + "|" + p.package_name + "|" + p.identifier + "|" +
         std::string(p.manager.name()) + "|" + std::string(p.ui_template.key()) + "|" +
         std::string(p.framework_version.number());
}

// Parses arguments that must form a normal run. Names the flow refuses, such as say"hi, still have
// to pass here, because their refusal is expected from settle_project. If parsing yields another
// alternative of the variant, std::get throws and the test fails.
CommandLineOptions options_of(std::vector<std::string> args) {
  auto parsed = parse_options(std::move(args), "x");
  EXPECT_TRUE(parsed.has_value());
  return std::get<CommandLineOptions>(*parsed);
}

// Runs one case and returns either the summary or the standard-error text of the ending. The
// questions go out through asked in both outcomes.
std::string run_flow(const FlowCase& c, const std::string& cwd, std::vector<std::string>* asked) {
  ScriptedPrompter prompter(c.answers);
  auto settled = settle_project(options_of(c.args), FlowContext{cwd, c.detected, prompter});
  *asked = prompter.asked;
  // The copy into asked comes before this return, so a refused run can be checked for its
  // questions as well.
  if (!settled) return Ending::from(settled.error()).err;
  // Checked only for settled runs. A project my-app must get the directory my-app under cwd.
  EXPECT_EQ(settled->project.target_dir, join_path(cwd, settled->project.project_name));
  return summary(settled->project);
}

// Covers the three sources of an answer and their order: an option wins over the detected manager,
// --yes takes defaults without asking, and what is left is asked.
TEST(QuestionFlowTest, SettlesEveryAnswer) {
  // The template list offered for the JavaScript managers, where it appears under pnpm, npm and
  // deno alike. Flavors are not listed here: choosing Solid and then TypeScript leads to the key
  // solid-ts.
  const std::string templates_js =
      "select:Choose your UI template[Vanilla|Vue - (https://vuejs.org/)|Svelte - "
      "(https://svelte.dev/)|React - (https://react.dev/)|Solid - (https://solidjs.com/)|Angular - "
      "(https://angular.dev/)|Preact - (https://preactjs.com/)]";
  // Bold and red are switched on around the word and reset before the colon, so the expected text
  // includes the terminal codes.
  const std::string error = "\x1b[1m\x1b[31merror\x1b[0m: ";
  // Cases built on this stop right after the manager's name, which works because only the start of
  // the result is compared.
  const std::string incompatible = error + "the ";
  // In "everything asked" two empty answers take kodra-app and com.kodra-app.app. No package
  // question follows the name, because kodra-app is already a valid package name. The other
  // answers choose family, manager, template and flavor, which gives pnpm and vanilla. Under --yes
  // a detected manager replaces pnpm, so a detected dotnet meets the default vanilla template and
  // the run ends as incompatible.
  const FlowCase cases[] = {
      {"yes alone",
       {"--yes"},
       std::nullopt,
       {},
       {},
       "kodra-app|kodra-app|com.kodra-app.app|pnpm|vanilla|2"},
      {"yes with npm detected",
       {"-y"},
       PackageManager::kNpm,
       {},
       {},
       "kodra-app|kodra-app|com.kodra-app.app|npm|vanilla|2"},
      {"yes with cargo detected",
       {"-y", "--kodra-version", "1"},
       PackageManager::kCargo,
       {},
       {},
       "kodra-app|kodra-app|com.kodra-app.app|cargo|vanilla|1"},
      {"yes with dotnet detected",
       {"-y"},
       PackageManager::kDotnet,
       {},
       {},
       incompatible + "\x1b[32mvanilla\x1b[0m template is not suppported for the \x1b[32mdotnet"},
      {"yes and dotnet",
       {"-y", "-m", "dotnet"},
       std::nullopt,
       {},
       {},
       incompatible + "\x1b[32mvanilla\x1b[0m template is not suppported for the \x1b[32mdotnet"},
      {"yes refuses a suggestion the rule refuses",
       {"-y", "My!App"},
       std::nullopt,
       {},
       {},
       error + "Package name should only include lowercase alphanumeric character and hyphens "
               "\"-\" and doesn't start with numbers\n"},
      {"yes takes a suggestion the rule accepts",
       {"-y", "My App"},
       std::nullopt,
       {},
       {},
       "My App|my-app|com.my-app.app|pnpm|vanilla|2"},
      {"a given project name that files cannot hold",
       {"-y", "say\"hi"},
       std::nullopt,
       {},
       {},
       error + "Project name should not include a double quote (\")\n"},
      {"a given project name with an escape sequence",
       {"-y", "\x1b[31mred"},
       std::nullopt,
       {},
       {},
       error + "Project name should not include a control character (U+001B)\n"},
      {"a given identifier that files cannot hold",
       {"-y", "--identifier", "com.\\x"},
       std::nullopt,
       {},
       {},
       error + "Identifier should not include a backslash (\\)\n"},
      {"a typed project name that files cannot hold is asked again",
       {"--identifier", "i", "-m", "npm", "-t", "vue"},
       std::nullopt,
       {"say\"hi", "ok"},
       {"text:Project name[kodra-app]",
        "rejected:Project name should not include a double quote (\")"},
       "ok|ok|i|npm|vue|2"},
      {"a typed identifier that files cannot hold is asked again",
       {"a", "-m", "npm", "-t", "vue"},
       std::nullopt,
       {"com.a\\pp", ""},
       {"text:Identifier[com.a.app]", "rejected:Identifier should not include a backslash (\\)"},
       "a|a|com.a.app|npm|vue|2"},
      {"everything asked",
       {},
       std::nullopt,
       {"", "", "TypeScript", "pnpm", "Vanilla", "JavaScript"},
       {"text:Project name[kodra-app]", "text:Identifier[com.kodra-app.app]", kLanguages,
        kJsManagers, templates_js, kFlavor},
       "kodra-app|kodra-app|com.kodra-app.app|pnpm|vanilla|2"},
      {"a valid name skips the package question",
       {"my-app", "-m", "npm", "-t", "vue"},
       std::nullopt,
       {""},
       {"text:Identifier[com.my-app.app]"},
       "my-app|my-app|com.my-app.app|npm|vue|2"},
      {"the package question suggests and validates",
       {"My App", "-m", "npm", "-t", "vue", "--identifier", "x.y"},
       std::nullopt,
       {"Bad Name", "2app", ""},
       {"text:Package name[my-app]",
        "rejected:Package name should only include lowercase alphanumeric character and hyphens "
        "\"-\" and doesn't start with numbers",
        "rejected:Package name should only include lowercase alphanumeric character and hyphens "
        "\"-\" and doesn't start with numbers"},
       "My App|my-app|x.y|npm|vue|2"},
      {"the identifier follows the typed package name",
       {"My App", "-m", "npm", "-t", "vue"},
       std::nullopt,
       {"other-name", ""},
       {"text:Package name[my-app]", "text:Identifier[com.other-name.app]"},
       "My App|other-name|com.other-name.app|npm|vue|2"},
      {"blazor asks no manager question",
       {"a", "--identifier", "i", "-t", "blazor"},
       std::nullopt,
       {},
       {},
       "a|a|i|dotnet|blazor|2"},
      {"yew asks neither language nor manager",
       {"a", "--identifier", "i", "-t", "yew"},
       PackageManager::kNpm,
       {},
       {},
       "a|a|i|cargo|yew|2"},
      {"vanilla offers two families",
       {"a", "--identifier", "i", "-t", "vanilla"},
       std::nullopt,
       {"Rust"},
       {"select:Choose which language to use for your frontend[TypeScript / JavaScript - (pnpm, "
        "yarn, npm, deno, bun)|Rust - (cargo)]"},
       "a|a|i|cargo|vanilla|2"},
      {"vanilla-ts under Rust is refused",
       {"a", "--identifier", "i", "-t", "vanilla-ts"},
       std::nullopt,
       {"Rust"},
       {"select:Choose which language to use for your frontend[TypeScript / JavaScript - (pnpm, "
        "yarn, npm, deno, bun)|Rust - (cargo)]"},
       incompatible + "\x1b[32mvanilla-ts\x1b[0m template is not suppported for the \x1b[32mcargo"},
      {"react asks only for the manager",
       {"a", "--identifier", "i", "-t", "react"},
       std::nullopt,
       {"yarn"},
       {kJsManagers},
       "a|a|i|yarn|react|2"},
      {"cargo templates without flavor",
       {"a", "--identifier", "i", "-m", "cargo"},
       std::nullopt,
       {"Vanilla"},
       {"select:Choose your UI template[Vanilla|Yew - (https://yew.rs/)|Leptos - "
        "(https://github.com/leptos-rs/leptos)|Sycamore - (https://sycamore.dev/)|Dioxus - "
        "(https://dioxuslabs.com/)]"},
       "a|a|i|cargo|vanilla|2"},
      {"typescript flavor",
       {"a", "--identifier", "i", "-m", "npm"},
       std::nullopt,
       {"Solid", "TypeScript"},
       {templates_js, kFlavor},
       "a|a|i|npm|solid-ts|2"},
      {"angular has no flavor",
       {"a", "--identifier", "i", "-m", "deno"},
       std::nullopt,
       {"Angular"},
       {templates_js},
       "a|a|i|deno|angular|2"},
      {"dotnet is asked even with one template",
       {"a", "--identifier", "i", "-m", "dotnet"},
       std::nullopt,
       {"Blazor"},
       {"select:Choose your UI template[Blazor - "
        "(https://dotnet.microsoft.com/apps/aspnet/web-apps/"
        "blazor/)]"},
       "a|a|i|dotnet|blazor|2"},
      {"a detected manager comes first",
       {"a", "--identifier", "i", "-t", "vue"},
       PackageManager::kBun,
       {"bun"},
       {"select:Choose your package manager[bun|pnpm|yarn|npm|deno]"},
       "a|a|i|bun|vue|2"},
      {"a detected family comes first",
       {"a", "--identifier", "i", "-t", "vanilla"},
       PackageManager::kCargo,
       {"Rust"},
       {"select:Choose which language to use for your frontend[Rust - (cargo)|TypeScript / "
        "JavaScript - (pnpm, yarn, npm, deno, bun)]"},
       "a|a|i|cargo|vanilla|2"},
      {"a detected manager of a family not offered keeps the order",
       {"a", "--identifier", "i", "-t", "vanilla"},
       PackageManager::kDotnet,
       {"TypeScript", "pnpm"},
       {"select:Choose which language to use for your frontend[TypeScript / JavaScript - (pnpm, "
        "yarn, npm, deno, bun)|Rust - (cargo)]",
        kJsManagers},
       "a|a|i|pnpm|vanilla|2"},
      {"a manager option ignores the detected one",
       {"-y", "-m", "yarn"},
       PackageManager::kBun,
       {},
       {},
       "kodra-app|kodra-app|com.kodra-app.app|yarn|vanilla|2"},
  };
  // All cases share one directory. That works because settling writes nothing: names used by
  // several cases, such as "a", stay absent and no overwrite question appears.
  testing::ScratchDir cwd;
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    std::string result = run_flow(c, cwd.path(), &asked);
    // Cuts the result to the length of the expectation before comparing. A result shorter than
    // expected stays short and fails, while an empty expectation would match anything.
    EXPECT_EQ(result.substr(0, c.result.size()), c.result);
    EXPECT_EQ(asked, c.asked);
  }
}

// Covers what the flow makes of a target that already exists: empty, filled, a plain file, or the
// current directory itself.
TEST(QuestionFlowTest, ExistingTargetDirectory) {
  testing::ScratchDir cwd;
  // A refused overwrite has its own ending with a cross, not the "error: " prefix of the other
  // failures.
  const std::string cancelled =
      "\x1b[1m\x1b[31m✘\x1b[0m Directory is not empty, Operation Cancelled\n";
  ASSERT_TRUE(std::filesystem::create_directory(cwd.path() + "/empty"));
  ASSERT_TRUE(std::filesystem::create_directory(cwd.path() + "/full"));
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // flow looks at it.
  std::ofstream(cwd.path() + "/full/keep.txt") << "x";
  std::ofstream(cwd.path() + "/file") << "x";
  const std::string ok = "|pnpm|vanilla|2";
  // Plain --yes does not agree to overwriting: "-y full" is cancelled without a question, and it
  // takes -f or a typed "y" to go on. For "." the package name is asked first and the overwrite
  // question after it. The successful cases give only the start of the summary, so "empty" matches
  // "empty|empty|...".
  const FlowCase cases[] = {
      {"empty directory", {"-y", "empty"}, std::nullopt, {}, {}, "empty"},
      {"non-empty with yes", {"-y", "full"}, std::nullopt, {}, {}, cancelled},
      {"non-empty with force", {"-y", "-f", "full"}, std::nullopt, {}, {}, "full"},
      {"answered no",
       {"full", "--identifier", "i", "-m", "pnpm", "-t", "vanilla"},
       std::nullopt,
       {""},
       {"confirm:full directory is not empty, do you want to overwrite?"},
       cancelled},
      {"answered yes",
       {"full", "--identifier", "i", "-m", "pnpm", "-t", "vanilla"},
       std::nullopt,
       {"y"},
       {"confirm:full directory is not empty, do you want to overwrite?"},
       "full|full|i"},
      {"the current directory",
       {".", "--identifier", "i", "-m", "pnpm", "-t", "vanilla"},
       std::nullopt,
       {"", "n"},
       {"text:Package name[kodra-app]",
        "confirm:Current directory is not empty, do you want to overwrite?"},
       cancelled},
      {"a regular file",
       {"-y", "file"},
       std::nullopt,
       {},
       {},
       "\x1b[1m\x1b[31merror\x1b[0m: " + testing::reason(testing::Refusal::kNotADirectory) + "\n"},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    // The project "." is the directory the run starts in.
    bool current = c.args[0] == ".";
    // For "." the run starts inside the filled directory, which is what brings up the question
    // about the current directory.
    std::string result = run_flow(c, current ? cwd.path() + "/full" : cwd.path(), &asked);
    EXPECT_EQ(result.substr(0, c.result.size()), c.result);
    EXPECT_EQ(asked, c.asked);
  }
  // Nothing was removed by any of this.
  EXPECT_EQ(testing::read_file(cwd.path() + "/full/keep.txt"), "x");
}

// The check hands preparation the directory it examined, and whether emptying it was agreed
// to: by --force or by a "yes" to the question, and only for entries the check saw.
TEST(QuestionFlowTest, TheCheckRecordsWhatMayBeEmptied) {
  testing::ScratchDir cwd;
  ASSERT_TRUE(std::filesystem::create_directory(cwd.path() + "/empty"));
  ASSERT_TRUE(std::filesystem::create_directory(cwd.path() + "/full"));
  std::ofstream(cwd.path() + "/full/keep.txt") << "x";
  // The cases all settle, since a refused overwrite returns no target to inspect. state is what
  // the check found, and may_empty whether its content may be removed.
  struct Case {
    std::vector<std::string> args;
    std::deque<std::string> answers;
    TargetState state;
    bool may_empty;
  } cases[] = {
      {{"-y", "missing"}, {}, TargetState::kAbsent, false},
      {{"-y", "empty"}, {}, TargetState::kEmpty, false},
      {{"-y", "-f", "empty"}, {}, TargetState::kEmpty, false},
      {{"-y", "-f", "missing"}, {}, TargetState::kAbsent, false},
      {{"-y", "-f", "full"}, {}, TargetState::kNonEmpty, true},
      {{"full", "--identifier", "i", "-m", "pnpm", "-t", "vanilla"},
       {"y"},
       TargetState::kNonEmpty,
       true},
  };
  // Here settle_project is called directly and not through run_flow, whose string carries nothing
  // of the examined target.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ScriptedPrompter prompter(c.answers);
    auto settled =
        settle_project(options_of(c.args), FlowContext{cwd.path(), std::nullopt, prompter});
    // Has to stop the test on failure, because the lines below read through settled.
    ASSERT_TRUE(settled);
    // The directory that was examined and the one the project will be written to must be the same
    // path.
    EXPECT_EQ(settled->target.target_dir, settled->project.target_dir);
    EXPECT_EQ(settled->target.state, c.state);
    // An absent target has no directory to hand over, while an empty or filled one must come with
    // it.
    EXPECT_EQ(settled->target.directory.has_value(), c.state != TargetState::kAbsent);
    // -f alone is not enough: for "missing" and "empty" it stays false, and only "full" turns it
    // true.
    EXPECT_EQ(settled->target.may_empty, c.may_empty);
  }
}

}  // namespace
}  // namespace kodra
