// Writing a whole project from an embedded store: the shared skeleton, the template's own
// tree and the manifest's shared assets, every ".lte" file and every name rendered with lte
// (the names by output_name.h's rules, the values from project_variables.h).
#pragma once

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

}  // namespace kodra
