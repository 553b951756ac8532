/*
 * Reads manifest text into a Manifest in one forward pass, line by line, and returns the first
 * error it meets. A "[files]" line changes the mode for the rest of the text: unknown keys after
 * it become file entries, while those before it are dropped. Setting names are matched first, so
 * they work on both sides of that line.
 */
#include "render/manifest.h"

#include "base/unicode_text.h"

namespace kodra {

namespace {

Result<bool> parse_flag(std::string_view value) {
  if (value == "true") return true;
  if (value == "false") return false;
  return fail("provided string was not `true` or `false`");
}

}  // namespace

Result<Manifest> Manifest::parse(std::string_view text) {
  Manifest manifest;
  bool in_files = false;
  std::size_t line_number = 0;
  std::size_t start = 0;
  // Every piece between line feeds is a line, the empty one after a final line feed too,
  // so line numbers match what an editor shows.
  for (bool last = false; !last;) {
    ++line_number;
    std::size_t newline = text.find('\n', start);
    last = newline == std::string_view::npos;
    std::string_view line = text.substr(start, last ? std::string_view::npos : newline - start);
    start = last ? text.size() : newline + 1;

    // A '#' cuts the line wherever it stands, even inside a value.
    line = unicode::trim_white_space(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    if (line == "[files]") {
      in_files = true;
      continue;
    }
    const std::size_t first = line.find('=');
    // Lines without '=' are skipped, so another bracketed heading leaves in_files as it was.
    if (first == std::string_view::npos) continue;
    const std::string_view key = unicode::trim_white_space(line.substr(0, first));
    std::string_view value = line.substr(first + 1);
    // The value stops at a second '=': "devUrl = a=b" stores "a".
    value = unicode::trim_white_space(value.substr(0, value.find('=')));

    if (key.empty())
      return fail("parsing manifest: key is empty in line " + std::to_string(line_number));
    // This runs before the key is matched, so even an unknown key needs a value.
    if (value.empty()) {
      return fail("parsing manifest: value is empty in line " + std::to_string(line_number));
    }

    if (key == "beforeDevCommand") {
      manifest.before_dev_command = std::string(value);
    } else if (key == "beforeBuildCommand") {
      manifest.before_build_command = std::string(value);
    } else if (key == "devUrl") {
      manifest.dev_url = std::string(value);
    } else if (key == "frontendDist") {
      manifest.frontend_dist = std::string(value);
    } else if (key == "withGlobalKodra") {
      Result<bool> flag = parse_flag(value);
      if (!flag) return fail(std::move(flag.error()));
      manifest.with_global_kodra = *flag;
    } else if (in_files) {
      // A repeated key keeps its last value.
      manifest.files.insert_or_assign(std::string(key), std::string(value));
    }
  }
  return manifest;
}

}  // namespace kodra
