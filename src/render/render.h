// Writing a whole project from an embedded store: the shared skeleton, the template's own
// tree and the manifest's shared assets, every ".lte" file and every name rendered with lte
// (the names by output_name.h's rules, the values from project_variables.h).
#pragma once

#include <string>
#include <vector>

#include "base/directory.h"
#include "base/error.h"
#include "render/embedded_assets.h"
#include "template/project.h"

namespace kodra {

// Writes the project from `store` into `into`, the open target directory, creating and
// writing everything relative to it and never through a link. A failure before the first
// file (a missing or malformed manifest, a value that does not render) leaves `into` as it
// was; a failure later leaves what was written.
Status render_project(const Project& project, const Directory& into,
                      const EmbeddedAssets& store = EmbeddedAssets::templates());

// A file name that rendering makes of the project's answers rather than taking it as stored
// ("{% project_name_pascal_case %}.csproj" written as "MyApp.csproj"), with the directory it
// is written in: relative to the target, "/"-separated as stored, empty at the top.
struct DerivedName {
  std::string directory;
  std::string name;

  bool operator==(const DerivedName&) const = default;
};

// The names that render_project would derive for `project`, in the order it writes them.
// Writes nothing; fails where render_project fails before its first file, or with the lte
// error of a name that does not render.
Result<std::vector<DerivedName>> derived_names(
    const Project& project, const EmbeddedAssets& store = EmbeddedAssets::templates());

}  // namespace kodra
