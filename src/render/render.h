// Writing a whole project from an embedded store: the shared skeleton, the template's own
// tree and the manifest's shared assets, every ".lte" file and every name rendered with lte.
// Besides the render itself, its pure pieces: the names derived from the project, the two
// variable maps handed to lte, and what the file-name rules make of a stored name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/embedded_assets.h"
#include "base/directory.h"
#include "base/error.h"
#include "render/manifest.h"
#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/project.h"
#include "render/lte.h"

namespace kodra {

// Writes the project from `store` into `into`, the open target directory, creating and
// writing everything relative to it and never through a link. A failure before the first
// file (a missing or malformed manifest, a value that does not render) leaves `into` as it
// was; a failure later leaves what was written.
Status render_project(const Project& project, const Directory& into,
                      const EmbeddedAssets& store = EmbeddedAssets::templates());

// `package_name` with every "-" and every character beyond ASCII replaced by "_", followed by
// "_lib": the name of the native side's library, which Rust takes only as an ASCII identifier.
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
lte::Variables manifest_variables(const Project& project);

// The variables of every ".lte" file and of every name written from the skeleton and the
// template directory: the project's names, the manifest's values rendered with
// manifest_variables, and the shared stylesheet as `styles`.
Result<lte::Variables> template_variables(const Project& project, const Manifest& manifest,
                                          std::string_view styles);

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
