// The pieces of a project render (Template::render): the names derived from the project,
// the two variable maps handed to lte, and what the file-name rules make of a stored name.
// All of it is pure; the render itself lives in template/render.cc.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "utils/lte/lte.h"

namespace kodra {

// `package_name` with every "-" replaced by "_", followed by "_lib".
std::string lib_name(std::string_view package_name);

// `project_name` with its first character and the character after each "-" or "_"
// upper-cased (ASCII letters only) and those separators dropped. The first character and a
// character right after a dropped separator are kept even when they are separators.
std::string project_name_pascal_case(std::string_view project_name);

// The namespace that the .NET SDK gives the code of a project file named `project_file_name`
// (without ".csproj"): every "."-separated part, empty ones dropped, made a C# identifier, in
// which a character C# does not allow there becomes "_" and a first character that may only
// follow gets a "_" in front. .NET sees a character beyond U+FFFF as two UTF-16 units, neither
// of them allowed.
std::string csharp_namespace(std::string_view project_file_name);

// "src/" + `project_file_name` + ".csproj" as one argument of the configuration's commands:
// in double quotes when it holds a space, and escaped for the JSON string it is written into.
std::string project_file_argument(std::string_view project_file_name);

// The variables of the manifest's four text values.
struct ManifestData {
  std::string pkg_manager_run_command;
  std::string lib_name;
  std::string package_name;
  std::string project_name;
  std::string identifier;
  std::string project_name_pascal_case;
  std::string project_file_argument;
  std::string v1;
  std::string v2;

  lte::Variables variables() const;
};

// The variables of every ".lte" file and of every name written from the skeleton and the
// template directory.
struct TemplateData {
  std::string project_name;
  std::string project_name_pascal_case;
  std::string project_namespace;
  std::string package_name;
  std::string identifier;
  std::string before_dev_command;
  std::string before_build_command;
  std::string dev_url;
  std::string frontend_dist;
  std::string with_global_kodra;
  std::string lib_name;
  std::string styles;
  std::string v1;
  std::string v2;

  lte::Variables variables() const;
};

// A stored file name after the ".manifest", "_gitignore", "%(...)%" and ".lte" rules: the
// name still to be rendered with lte, and whether the content is an lte template too.
struct OutputName {
  std::string name;
  bool render_content = false;

  bool operator==(const OutputName&) const = default;
};

// Nothing when the file is not written for this manager and framework version.
std::optional<OutputName> output_name(std::string_view stored_name, PackageManager manager,
                                      FrameworkVersion version);

}  // namespace kodra
