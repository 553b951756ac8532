/*
 * Passes a request for the template assets on to template_store() and returns its result by
 * reference.
 */
#include "assets/embedded_assets.h"

namespace kodra {

std::optional<EmbeddedFile> EmbeddedAssets::get(std::string_view path) const {
  (void)path;
  return std::nullopt;  // not implemented yet
}

const EmbeddedAssets& EmbeddedAssets::templates() { return template_store(); }

}  // namespace kodra
