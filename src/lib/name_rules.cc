/*
 * Checks and derives the names of a project. Package names are judged character by character after
 * UTF-8 decoding, while derivation and the search for unwritable characters work on bytes, since
 * what they look for is ASCII. The checks for project names and derived file names add the rules
 * of the target system and stop at the first problem.
 */
#include "lib/name_rules.h"

#include <algorithm>
#include <vector>

#include "base/paths.h"
#include "base/unicode_tables.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "lib/windows_names.h"
#include "render/render.h"

namespace kodra {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_valid_package_name(std::string_view name) {
  if (name.empty() || is_ascii_digit(name.front())) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    // Taken before pos moves on, because the first character has a stricter rule than the rest.
    const bool first = pos == 0;
    const Utf8Char unit = decode_utf8(name.substr(pos));
    pos += unit.length;
    if (!unit.valid) return false;
    const char32_t c = unit.code_point;
    const bool allowed =
        c == '-' || c == '_' || unicode::is_alphabetic(c) || unicode::is_numeric(c);
    if (!allowed || unicode::is_uppercase(c)) return false;
    // Narrower than the test above: "½" is numeric but not XID_Continue, so "a½" gets this far and
    // is refused here.
    const bool cargo_takes = c == '_' || (first ? unicode::is_xid_start(c)
                                                : c == '-' || unicode::is_xid_continue(c));
    if (!cargo_takes) return false;
  }
  return true;
}

// For example, "123 Foo.Bar" is lowered to "123 foo.bar", edited to "123-foobar" and stripped of
// its leading digits and hyphens to "foobar".
std::string derive_package_name(std::string_view project_name) {
  // Lower-casing first, then byte-wise edits: the characters replaced and removed are all
  // ASCII, and ASCII bytes never occur inside a multi-byte UTF-8 sequence.
  const std::string lower = unicode::to_lower(unicode::trim_white_space(project_name));
  std::string name;
  name.reserve(lower.size());
  for (char c : lower) {
    switch (c) {
      case ':':
      case ';':
      case ' ':
      case '~':
        name += '-';
        break;
      case '.':
      case '\\':
      case '/':
        break;
      default:
        name += c;
    }
  }
  // Runs after the replacements, so hyphens made from a leading ":" or "~" go too. "007" leaves
  // nothing and falls back to "kodra-app".
  std::size_t start = 0;
  while (start < name.size() && (is_ascii_digit(name[start]) || name[start] == '-')) ++start;
  name.erase(0, start);
  if (name.empty()) return "kodra-app";
  return name;
}

Status writable_text(std::string_view what, std::string_view value) {
  // Every character looked for is ASCII, and no byte of a multi-byte UTF-8 sequence is.
  const auto found = std::find_if(value.begin(), value.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f;
  });
  if (found == value.end()) return {};
  std::string message(what);
  if (*found == '"') return fail(message + " should not include a double quote (\")");
  if (*found == '\\') return fail(message + " should not include a backslash (\\)");
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(*found);
  // The byte is below 0x80 here, so two hex digits complete the code point: 0x1B gives "1" and
  // "B", shown as U+001B.
  return fail(message + " should not include a control character (U+00" + kHex[byte >> 4] +
              kHex[byte & 0xf] + ")");
}

Status writable_project_name(std::string_view what, std::string_view value, HostSystem system) {
  // Whatever separates components is no character to refuse.
  std::string as_path(value);
  // On Windows "C:\Projects" is checked as "C:/Projects", so its backslash passes; elsewhere the
  // backslash stays and is refused.
  for (char& c : as_path) {
    if (is_path_separator(c, system)) c = '/';
  }
  // Comes before the system's own rules, so a quote in a reserved name is reported as a quote on
  // every system.
  if (Status writable = writable_text(what, as_path); !writable) return writable;
  switch (system_rules(system).reserved_names) {
    case ReservedNames::kWindows:
      return windows::holdable_path(what, value);
    case ReservedNames::kNone:
      break;
  }
  return {};
}

Status writable_derived_names(std::string_view what, const Project& project, HostSystem system,
                              const EmbeddedAssets& store) {
  if (system != HostSystem::kWindows) return {};
  Result<std::vector<DerivedName>> names = derived_names(project, store);
  if (!names) return fail(std::move(names.error()));
  for (const DerivedName& derived : *names) {
    // Shown as a Windows user reads a path in the project.
    std::string shown = derived.directory;
    // Directory "src" and name "CoN.csproj" are shown as "src\CoN.csproj"; an empty directory adds
    // no separator.
    std::replace(shown.begin(), shown.end(), '/', '\\');
    if (!shown.empty()) shown += '\\';
    shown += derived.name;
    Status held = windows::holdable_derived_name(what, project.project_name, derived.name, shown);
    if (!held) return held;
  }
  return {};
}

std::string default_identifier(std::string_view package_name) {
  std::string identifier = "com.";
  identifier += package_name;
  identifier += ".app";
  return identifier;
}

}  // namespace kodra
