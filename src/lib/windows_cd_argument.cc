/*
 * Quotes a project name only when one of its characters calls for it, and otherwise returns it
 * unchanged. The scan stops at the first such character, so `my app` is settled at its space.
 */
#include "lib/windows_cd_argument.h"

#include "base/utf8.h"

namespace kodra::windows {
namespace {

bool is_blank(char32_t c) {
  return c <= 0x20 || c == 0x7F || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_syntax_anywhere(char32_t c) {
  // Keeps the cast to char from folding a wider character onto ASCII: U+0126 would become &
  // (0x26).
  if (c < 0x80)
    return std::string_view("&|<>^(),;=%!'\"`${}").find(static_cast<char>(c)) !=
           std::string_view::npos;
  return c >= 0x2018 && c <= 0x201E;
}

bool is_syntax_at_start(char32_t c) {
  return c == '-' || c == '@' || c == '#' || (c >= 0x2013 && c <= 0x2015);
}

bool needs_quotes(std::string_view name) {
  bool first = true;
  while (!name.empty()) {
    const Utf8Char c = decode_utf8(name);
    name.remove_prefix(c.length);
    // An invalid byte asks for no quotes, yet it ends the start position, so a `-` after it counts
    // as inside the word.
    if (c.valid && (is_blank(c.code_point) || is_syntax_anywhere(c.code_point) ||
                    (first && is_syntax_at_start(c.code_point)))) {
      return true;
    }
    first = false;
  }
  return false;
}

}  // namespace

std::string cd_argument(std::string_view project_name) {
  if (!needs_quotes(project_name)) return std::string(project_name);
  return '"' + std::string(project_name) + '"';
}

}  // namespace kodra::windows
