// What the file-name rules make of a name stored in the skeleton or a template directory:
// ".manifest" is never written, "_gitignore" becomes ".gitignore", a "%(...)%" filter admits
// the file for some managers and framework versions only, and a ".lte" ending marks content
// to render. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "package_manager/package_manager.h"
#include "template/framework_version.h"

namespace kodra {

// The name still to be rendered with lte, and whether the content is an lte template too.
struct OutputName {
  std::string name;
  bool render_content = false;

  bool operator==(const OutputName&) const = default;
};

// Nothing when the file is not written for this manager and framework version.
std::optional<OutputName> output_name(std::string_view stored_name, PackageManager manager,
                                      FrameworkVersion version);

}  // namespace kodra
