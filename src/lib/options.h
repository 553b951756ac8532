// The command line turned into `CommandLineOptions`, or into the help or version text to
// print. Values are parsed by the catalogue's parsers; the first malformed option fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "package_version.h"  // generated from package.json
#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"

namespace kodra {

inline constexpr std::string_view kVersion = KODRA_PACKAGE_VERSION;
inline constexpr std::string_view kDefaultBinName = "create-kodra-app";

struct CommandLineOptions {
  FrameworkVersion framework_version = FrameworkVersion::kV2;
  std::optional<PackageManager> manager;
  std::optional<Template> ui_template;
  bool yes = false;
  bool force = false;
  std::optional<std::string> identifier;
  std::optional<std::string> project_name;

  bool operator==(const CommandLineOptions&) const = default;
};

// Text for standard output after which the process ends with status 0 (help, version).
struct Printout {
  std::string text;
};

std::string help_text(std::string_view bin_name);

Result<std::variant<CommandLineOptions, Printout>> parse_options(std::vector<std::string> args,
                                                                 std::string_view bin_name);

}  // namespace kodra
