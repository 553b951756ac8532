#include "lib/posix_cd_argument.h"

namespace kodra::posix {
namespace {

// Characters that some shell reads as syntax wherever they stand in a word, also inside
// double quotes for the first five.
constexpr std::string_view kSyntax = "$`!\"\\;&|<>()*?[{}#'";

bool needs_single_quotes(std::string_view name) {
  if (name.starts_with('~') || name.starts_with('=')) return true;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (kSyntax.find(c) != std::string_view::npos) return true;
    if ((byte < 0x20 && c != '\t') || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace

std::string cd_argument(std::string_view project_name) {
  std::string name = project_name.starts_with('-') ? "./" : "";
  name += project_name;
  if (needs_single_quotes(name)) {
    std::string quoted = "'";
    for (const char c : name) {
      if (c == '\'') {
        quoted += "'\\''";
      } else if (c == '\\') {
        quoted += "'\\\\'";
      } else {
        quoted += c;
      }
    }
    quoted += '\'';
    return quoted;
  }
  if (name.find_first_of(" \t") != std::string::npos) return '"' + name + '"';
  return name;
}

}  // namespace kodra::posix
