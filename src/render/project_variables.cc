#include "render/project_variables.h"

#include <optional>
#include <utility>

#include "base/paths.h"
#include "base/utf8.h"
#include "render/dotnet_names.h"
#include "template/framework_version.h"

namespace kodra {
namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A flag as the templates test it: lte takes "" and "false" for false.
std::string lte_flag(bool value) { return value ? "true" : "false"; }

// The project's PascalCase name. A project is named after the directory it lands in, as
// `dotnet new -o DIR` names it.
std::string pascal_name(const Project& project) {
  std::string directory = directory_name(project.target_dir);
  if (directory.empty()) directory = project.project_name;
  return project_name_pascal_case(directory);
}

// What both maps hold: the project's names and a flag per framework version, named by its
// tag, true for the project's own.
lte::Variables project_names(const Project& project, const std::string& pascal) {
  lte::Variables variables = {
      {"project_name", project.project_name},       {"project_name_pascal_case", pascal},
      {"package_name", project.package_name},       {"identifier", project.identifier},
      {"lib_name", lib_name(project.package_name)},
  };
  for (FrameworkVersion version : FrameworkVersion::all()) {
    variables.emplace(std::string(version.tag()), lte_flag(version == project.framework_version));
  }
  return variables;
}

}  // namespace

std::string lib_name(std::string_view package_name) {
  // Rust takes a library's name only when it is an ASCII identifier, so a letter from beyond
  // ASCII becomes "_" like the "-": "über-app" builds as _ber_app_lib.
  std::string name;
  name.reserve(package_name.size() + 4);
  for (std::size_t pos = 0; pos < package_name.size();) {
    const Utf8Char c = decode_utf8(package_name.substr(pos));
    const bool kept = c.valid && c.code_point < 0x80 && c.code_point != '-';
    name += kept ? static_cast<char>(c.code_point) : '_';
    pos += c.length;
  }
  return name + "_lib";
}

std::string project_name_pascal_case(std::string_view project_name) {
  // Only ASCII bytes change, and no byte of a multi-byte UTF-8 sequence is ASCII, so
  // working on bytes treats every character the way it treats whole characters.
  std::string out;
  out.reserve(project_name.size());
  bool capitalize = false;
  for (std::size_t i = 0; i < project_name.size(); ++i) {
    const char c = project_name[i];
    if (i == 0) {
      out += ascii_upper(c);
    } else if (capitalize) {
      out += ascii_upper(c);
      capitalize = false;
    } else if (c == '-' || c == '_') {
      capitalize = true;
    } else {
      out += c;
    }
  }
  return out;
}

lte::Variables manifest_variables(const Project& project) {
  const std::string pascal = pascal_name(project);
  lte::Variables variables = project_names(project, pascal);
  variables.emplace("pkg_manager_run_command", std::string(project.manager.run_command()));
  variables.emplace("project_file_argument", project_file_argument(pascal));
  return variables;
}

Result<lte::Variables> template_variables(const Project& project, const Manifest& manifest,
                                          std::string_view styles) {
  const lte::Variables for_manifest = manifest_variables(project);
  const std::pair<std::string_view, const std::optional<std::string>*> rendered[] = {
      {"before_dev_command", &manifest.before_dev_command},
      {"before_build_command", &manifest.before_build_command},
      {"dev_url", &manifest.dev_url},
      {"frontend_dist", &manifest.frontend_dist},
  };
  const std::string pascal = pascal_name(project);
  lte::Variables variables = project_names(project, pascal);
  variables.emplace("project_namespace", csharp_namespace(pascal));
  variables.emplace("with_global_kodra", lte_flag(manifest.with_global_kodra.value_or(false)));
  variables.emplace("styles", std::string(styles));
  // In this order, so that the first value that fails to render is the one reported.
  for (const auto& [name, value] : rendered) {
    Result<std::string> text = lte::render(value->value_or(""), for_manifest);
    if (!text) return fail(std::move(text.error()));
    variables.emplace(std::string(name), std::move(*text));
  }
  return variables;
}

}  // namespace kodra
