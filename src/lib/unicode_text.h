// UTF-8 text seen as Unicode characters: decoding and the default full lower-case conversion.
// Malformed input is never an error: every byte that does not begin a well-formed UTF-8
// sequence is a unit of its own, with no character property, and is copied unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kodra::unicode {

// One unit of UTF-8 text: a character, or a single byte that is not well-formed UTF-8
// (then `valid` is false and `code` holds the byte's value).
struct Unit {
  char32_t code = 0;
  std::size_t length = 0;
  bool valid = false;
};

// The unit starting at byte `pos` of `text`; `pos` must be below text.size().
Unit decode_utf8(std::string_view text, std::size_t pos);

void append_utf8(std::string& out, char32_t c);

// The default lower-case conversion: full mappings, no language rules, and capital sigma
// as the final small sigma where it ends a word (Final_Sigma).
std::string to_lower(std::string_view text);

}  // namespace kodra::unicode
