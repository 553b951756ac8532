/*
 * Builds the help text and turns the argument list into options or a text to print. parse_options
 * hands the arguments to one ArgSplitter, and each lookup takes what it matched out of the list,
 * so the order of the lookups decides what an argument means. Help and version come first, then
 * the options with values and the flags, and the project name is taken from what remains. The
 * first lookup that fails ends the parsing with its error.
 */
#include "lib/options.h"

#include <functional>

#include "base/palette.h"
#include "lib/arg_splitter.h"

namespace kodra {
namespace {

std::string green(std::string_view text) { return palette::paint({palette::kGreen}, text); }
std::string yellow(std::string_view text) { return palette::paint({palette::kYellow}, text); }

// An option line whose description starts at a fixed visible column: the short form, when
// there is one, is indented by two spaces, a long-only option by twenty.
std::string option_line(std::string_view short_key, std::string_view long_form,
                        std::string_view description) {
  std::string line;
  // Counted apart from line.size(), because green() adds escape codes that take bytes but no room
  // on the screen.
  std::size_t visible = 0;
  if (short_key.empty()) {
    line.append(20, ' ');
    visible = 20;
  } else {
    line += "  " + green(short_key) + ", ";
    visible = 2 + short_key.size() + 2;
  }
  line += green(long_form);
  visible += long_form.size();
  // "-m" with "--manager <MANAGER>" fills 2 + 2 + 2 + 19 = 25 columns and gets 7 spaces to reach
  // 32. The comparison below keeps the unsigned subtraction from wrapping when an option is too
  // long; one space then still parts it from its description.
  std::size_t column = short_key.empty() ? 46 : 32;
  line.append(column > visible ? column - visible : 1, ' ');
  line += description;
  line += "\n";
  return line;
}

}  // namespace

std::string help_text(std::string_view bin_name) {
  std::string text;
  text += "\n";
  text += green(bin_name) + " " + std::string(kVersion) + "\n";
  text += "Rapidly scaffold out a new kodra app project.\n";
  text += "\n";
  text += yellow("USAGE:") + "\n";
  text += "  " + std::string(bin_name) + " [OPTIONS] [PROJECTNAME]\n";
  text += "\n";
  text += yellow("ARGS:") + "\n";
  // 2 + 13 + 17 spaces make 32, the column where the descriptions of the short options start.
  text += "  " + green("<PROJECTNAME>") + std::string(17, ' ') +
          "Specify project name which is used for the directory, package.json and Cargo.toml\n";
  text += "\n";
  text += yellow("OPTIONS:") + "\n";
  text += option_line("-m", "--manager <MANAGER>",
                      "Specify preferred package manager [" + colored_manager_list() + "]");
  text += option_line("-t", "--template <TEMPLATE>",
                      "Specify the UI template to use [" + colored_template_list() + "]");
  text += option_line("", "--identifier <identifier>",
                      "Specify a unique identifier for your application");
  text += option_line("-y", "--yes", "Skip prompts and use defaults where applicable");
  text += option_line("-f", "--force", "Force create the directory even if it is not empty.");
  text += option_line("", "--kodra-version [1 | 2]",
                      "Bootstrap a project using the provided Kodra version. Defaults to the "
                      "latest stable release.");
  text += option_line("-h", "--help", "Prints help information");
  text += option_line("-v", "--version", "Prints version information");
  text += "\n";
  return text;
}

Result<std::variant<CommandLineOptions, Printout>> parse_options(std::vector<std::string> args,
                                                                 std::string_view bin_name) {
  ArgSplitter splitter(std::move(args));
  // Help and version are looked for before anything is parsed, so they win over any
  // malformed option, and help wins over version.
  if (splitter.contains("-h", "--help")) return Printout{help_text(bin_name)};
  if (splitter.contains("-v", "--version")) return Printout{std::string(kVersion) + "\n"};

  CommandLineOptions options;
  // Two layers: the outer one holds an error for a malformed option, the inner one is empty when
  // the option is absent, which leaves the default version in place.
  auto version = splitter.value_of<FrameworkVersion>("--kodra-version", FrameworkVersion::parse);
  if (!version) return fail(std::move(version.error()));
  if (*version) options.framework_version = **version;

  auto manager = splitter.value_of<PackageManager>("-m", "--manager", PackageManager::parse);
  if (!manager) return fail(std::move(manager.error()));
  options.manager = *manager;

  auto t = splitter.value_of<Template>("-t", "--template", Template::parse);
  if (!t) return fail(std::move(t.error()));
  options.ui_template = *t;

  // Looked for after the manager and template have taken their values, so "-m -y" fails on "-y" as
  // a manager instead of setting this flag.
  options.yes = splitter.contains("-y", "--yes");
  options.force = splitter.contains("-f", "--force");

  // The parser accepts any text, so only a missing value fails here; settle_project checks the
  // content later.
  auto identifier = splitter.value_of<std::string>(
      "--identifier",
      [](std::string_view text) -> Result<std::string> { return std::string(text); });
  if (!identifier) return fail(std::move(identifier.error()));
  options.identifier = *identifier;

  // Must stay the last lookup: earlier, it could return an option such as "-m" as the project
  // name.
  options.project_name = splitter.first_free();
  // Whatever is left (unknown options, surplus positionals) is ignored on purpose.
  return options;
}

}  // namespace kodra
