/*
 * Checks parse_options and help_text from the outside, with expected messages and colours spelled
 * out here. parse_ok and parse_error unwrap the two outcomes for the table-driven tests, one
 * expecting options and the other an error text; the help and version test opens the variant
 * itself. Several cases fix the order in which arguments are looked up, so reordering the lookups
 * in parse_options fails them even when every single option still works.
 */
#include "lib/options.h"

#include <gtest/gtest.h>

#include "testing/json_testing.h"
#include "testing/scratch_dir_testing.h"

namespace kodra {
namespace {

// The version as the package states it: the build takes it from there too, and this
// reads it independently of how the build does.
std::string package_version() {
  const std::string path = std::string(KODRA_SOURCE_DIR) + "/package.json";
  return testing::json_or_fail(testing::read_file(path), path).string_at("version");
}

// Written as raw escape codes and not taken from the palette, so a change of the palette's colours
// shows up as a failure.
const std::string kG = "\x1b[32m";
const std::string kY = "\x1b[33m";
const std::string kR = "\x1b[0m";

CommandLineOptions parse_ok(std::vector<std::string> args) {
  auto parsed = parse_options(std::move(args), "create-kodra-app");
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().to_string());
  // EXPECT_TRUE records a failure but does not stop, so this return keeps the code below from
  // reading a value that is not there.
  if (!parsed) return {};
  EXPECT_TRUE(std::holds_alternative<CommandLineOptions>(*parsed));
  return std::get<CommandLineOptions>(*parsed);
}

std::string parse_error(std::vector<std::string> args) {
  auto parsed = parse_options(std::move(args), "create-kodra-app");
  EXPECT_FALSE(parsed.has_value());
  // An unexpected success gives an empty text, which also differs from every message in the table.
  return parsed ? "" : parsed.error().to_string();
}

TEST(OptionsTest, SplitsArgumentsIntoOptions) {
  struct Case {
    std::vector<std::string> args;
    CommandLineOptions expected;
  };
  // Fields not named in an expected value keep their defaults and are compared too. An option is
  // taken once: after "-m npm" the leftover "--manager" is the first free argument and becomes the
  // project name, as does the second "--kodra-version". The form with "=" is not recognised, so
  // the whole argument ends up as the name. An empty argument gives a name that is present but
  // empty, which is not the same as no name.
  const Case cases[] = {
      {{}, {}},
      {{"my-app", "-y"}, {.yes = true, .project_name = "my-app"}},
      {{"--foo", "my-app"}, {.project_name = "--foo"}},
      {{"-m", "npm", "--manager", "pnpm"},
       {.manager = PackageManager::kNpm, .project_name = "--manager"}},
      {{"--kodra-version=2"}, {.project_name = "--kodra-version=2"}},
      {{"--kodra-version", "1", "--kodra-version", "2"},
       {.framework_version = FrameworkVersion::kV1, .project_name = "--kodra-version"}},
      {{"-t", "react-ts", "-f", "--identifier", "-x", " spaced "},
       {.ui_template = Template::kReactTs,
        .force = true,
        .identifier = "-x",
        .project_name = " spaced "}},
      {{"--yes", "--force", "", "second"}, {.yes = true, .force = true, .project_name = ""}},
      // The short key is searched for in the whole list before the long one.
      {{"--template", "vue", "-t", "svelte"},
       {.ui_template = Template::kSvelte, .project_name = "--template"}},
      {{"--identifier", "com.x", "-y", "-y"},
       {.yes = true, .identifier = "com.x", .project_name = "-y"}},
      {{"--manager", "cargo", "-"}, {.manager = PackageManager::kCargo, .project_name = "-"}},
  };
  for (const Case& c : cases) {
    // Brackets make empty and spaced arguments visible in a failure: the case with "second" reads
    // [--yes][--force][][second].
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    EXPECT_EQ(parse_ok(c.args), c.expected);
  }
}

TEST(OptionsTest, HelpAndVersionWinOverEverything) {
  struct Case {
    std::vector<std::string> args;
    bool help;
  };
  // In "-m -v" the version flag is found before "-m" could claim it as its value, so the version
  // is printed and no error arises.
  const Case cases[] = {
      {{"-h", "-m", "nope"}, true},
      {{"-v", "-h"}, true},
      {{"-m", "--kodra-version", "3", "--help"}, true},
      {{"--version", "-t", "nope"}, false},
      {{"-m", "-v"}, false},
  };
  for (const Case& c : cases) {
    auto parsed = parse_options(c.args, "x");
    ASSERT_TRUE(parsed.has_value());
    // Stops here on the wrong alternative, since std::get would throw in the next step.
    ASSERT_TRUE(std::holds_alternative<Printout>(*parsed));
    EXPECT_EQ(std::get<Printout>(*parsed).text, c.help ? help_text("x") : package_version() + "\n");
  }
}

TEST(OptionsTest, MalformedOptionsGiveTheirMessages) {
  const std::string managers = kG + "cargo" + kR + ", " + kG + "pnpm" + kR + ", " + kG + "yarn" +
                               kR + ", " + kG + "npm" + kR + ", " + kG + "deno" + kR + ", " + kG +
                               "bun" + kR + ", " + kG + "dotnet" + kR;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A missing value is reported under the spelling that was used, "-m" or "--manager". Whatever
  // follows an option counts as its value, even "-y" or an empty string, so those fail in the
  // parser and not as missing. " 2" is refused because the value is not trimmed.
  const Case cases[] = {
      {{"-m"}, "the '-m' option doesn't have an associated value"},
      {{"x", "--manager"}, "the '--manager' option doesn't have an associated value"},
      {{"--identifier"}, "the '--identifier' option doesn't have an associated value"},
      {{"-t"}, "the '-t' option doesn't have an associated value"},
      {{"--kodra-version"}, "the '--kodra-version' option doesn't have an associated value"},
      {{"--kodra-version", "3"}, "failed to parse '3': unknown Kodra version"},
      {{"--kodra-version", " 2"}, "failed to parse ' 2': unknown Kodra version"},
      {{"-m", "-y"},
       "failed to parse '-y': " + kY + "-y" + kR +
           " is not a valid package manager. Valid package mangers are [" + managers + "]"},
      {{"--manager", ""},
       "failed to parse '': " + kY + kR +
           " is not a valid package manager. Valid package mangers are [" + managers + "]"},
      // The version is parsed before the manager, whatever their order on the line.
      {{"-m", "pip", "--kodra-version", "0"}, "failed to parse '0': unknown Kodra version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(parse_error(c.args), c.message);
  }
  std::string template_error = parse_error({"-t", "React"});
  // rfind with position 0 can only match at the very start, so this is a prefix check. The message
  // may go on with the other templates, whose full list the help test covers. "React" fails
  // because keys are matched with their letter case.
  EXPECT_EQ(template_error.rfind("failed to parse 'React': " + kY + "React" + kR +
                                     " is not a valid template. Valid templates are [" + kG +
                                     "vanilla" + kR + ", " + kG + "vanilla-ts" + kR,
                                 0),
            0u)
      << template_error;
}

TEST(OptionsTest, HelpTextByteForByte) {
  const std::string managers = kG + "cargo" + kR + ", " + kG + "pnpm" + kR + ", " + kG + "yarn" +
                               kR + ", " + kG + "npm" + kR + ", " + kG + "deno" + kR + ", " + kG +
                               "bun" + kR + ", " + kG + "dotnet" + kR;
  std::string templates;
  for (const char* key : {"vanilla", "vanilla-ts", "vue", "vue-ts", "svelte", "svelte-ts", "react",
                          "react-ts", "solid", "solid-ts", "yew", "leptos", "sycamore", "angular",
                          "preact", "preact-ts", "blazor", "dioxus"}) {
    // The separator goes in before each key but the first, so the list neither starts nor ends
    // with a comma.
    if (!templates.empty()) templates += ", ";
    templates += kG + key + kR;
  }
  // One word, a command of several words and an empty name: the program name is inserted as given,
  // and the layout around it must not change.
  for (std::string bin : {"create-kodra-app", "pnpm create kodra-app", ""}) {
    // The gaps are literal spaces, which checks the column arithmetic of option_line
    // independently: "-y, --yes" ends at column 2 + 2 + 2 + 5 = 11 and is followed by 21 spaces to
    // reach 32.
    const std::string expected =
        "\n" + kG + bin + kR + " " + package_version() + "\n" +
        "Rapidly scaffold out a new kodra app project.\n"
        "\n" +
        kY + "USAGE:" + kR + "\n" + "  " + bin + " [OPTIONS] [PROJECTNAME]\n" + "\n" + kY +
        "ARGS:" + kR + "\n" + "  " + kG + "<PROJECTNAME>" + kR +
        "                 Specify project name which is used for the directory, package.json "
        "and Cargo.toml\n"
        "\n" +
        kY + "OPTIONS:" + kR + "\n" + "  " + kG + "-m" + kR + ", " + kG + "--manager <MANAGER>" +
        kR + "       Specify preferred package manager [" + managers + "]\n" + "  " + kG + "-t" +
        kR + ", " + kG + "--template <TEMPLATE>" + kR + "     Specify the UI template to use [" +
        templates + "]\n" + "                    " + kG + "--identifier <identifier>" + kR +
        " Specify a unique identifier for your application\n" + "  " + kG + "-y" + kR + ", " + kG +
        "--yes" + kR + "                     Skip prompts and use defaults where applicable\n" +
        "  " + kG + "-f" + kR + ", " + kG + "--force" + kR +
        "                   Force create the directory even if it is not empty.\n" +
        "                    " + kG + "--kodra-version [1 | 2]" + kR +
        "   Bootstrap a project using the provided Kodra version. Defaults to the latest stable "
        "release.\n" +
        "  " + kG + "-h" + kR + ", " + kG + "--help" + kR +
        "                    Prints help information\n" + "  " + kG + "-v" + kR + ", " + kG +
        "--version" + kR + "                 Prints version information\n" + "\n";
    EXPECT_EQ(help_text(bin), expected);
  }
}

}  // namespace
}  // namespace kodra
