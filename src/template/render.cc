/*
 * Passes a render call that names no store on to the overload that takes one, with the embedded
 * templates.
 */
#include "assets/embedded_assets.h"
#include "lib/project.h"
#include "template/template.h"

namespace kodra {

Status Template::render(const Project& project) const {
  return render(project, EmbeddedAssets::templates());
}

Status Template::render(const Project& project, const EmbeddedAssets& store) const {
  (void)project;
  (void)store;
  return fail("not implemented yet");
}

}  // namespace kodra
