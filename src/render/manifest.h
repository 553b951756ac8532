// A template's ".manifest": the values for the framework configuration files and the
// shared assets to copy into the project, parsed line by line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kodra {

struct Manifest {
  // lte templates, kept as written (trimmed); the renderer renders them.
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> dev_url;
  std::optional<std::string> frontend_dist;
  std::optional<bool> with_global_kodra;
  // Asset name (under "_assets_/") to destination path inside the project.
  std::map<std::string, std::string> files;

  // Parses valid UTF-8 text; the first malformed line fails the whole parse.
  static Result<Manifest> parse(std::string_view text);

  bool operator==(const Manifest&) const = default;
};

}  // namespace kodra
