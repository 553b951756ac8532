/*
 * Converts between UTF-8 and UTF-16 in one forward pass each way, with bad input replaced or,
 * under kKeep, lone surrogates carried across as three bytes. `encoded_surrogate` reads exactly
 * the form that `append_encoded_surrogate` writes, so a change to one needs the same change in the
 * other, or names stop going round.
 */
#include "base/windows_text.h"

#include "base/utf8.h"

namespace kodra::windows {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool is_lead(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_trail(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The surrogate that `bytes` starts with in its three-byte form (ED A0..BF 80..BF), or 0.
char16_t encoded_surrogate(std::string_view bytes) {
  if (bytes.size() < 3) return 0;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const auto b1 = static_cast<unsigned char>(bytes[1]);
  const auto b2 = static_cast<unsigned char>(bytes[2]);
  // A second byte below A0 belongs to an ordinary character up to U+D7FF. Returning 0 for "none"
  // is unambiguous, as a surrogate is at least 0xD800.
  if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return 0;
  return static_cast<char16_t>(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

void append_utf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
    return;
  }
  // U+1F600 leaves 0xF600 here: its top ten bits, 0x3D, give D83D and its low ten, 0x200, give
  // DE00.
  code_point -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 | (code_point >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 | (code_point & 0x3FF)));
}

void append_encoded_surrogate(std::string& out, char16_t unit) {
  out.push_back(static_cast<char>(0xED));
  out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
}

}  // namespace

std::u16string to_utf16(std::string_view utf8, LoneSurrogates lone) {
  std::u16string out;
  // Enough for the whole result: no input byte yields more than one unit.
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    if (lone == LoneSurrogates::kKeep) {
      // Must come before `decode_utf8`, which takes these bytes as invalid.
      if (char16_t unit = encoded_surrogate(utf8)) {
        if (is_lead(unit) && is_trail(encoded_surrogate(utf8.substr(3)))) {
          // A pair in disguise: its six bytes go as strict decoding takes them, one by one.
          out.append(6, kReplacement);
          utf8.remove_prefix(6);
        } else {
          out.push_back(unit);
          utf8.remove_prefix(3);
        }
        continue;
      }
    }
    const Utf8Char c = decode_utf8(utf8);
    if (c.valid) {
      append_utf16(out, c.code_point);
    } else {
      out.push_back(kReplacement);
    }
    utf8.remove_prefix(c.length);
  }
  return out;
}

std::string to_utf8(std::u16string_view utf16, LoneSurrogates lone) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    // Pairs are sought first, so in D800 D800 DC00 the first unit is alone and the other two make
    // U+10000.
    if (is_lead(unit) && i + 1 < utf16.size() && is_trail(utf16[i + 1])) {
      append_utf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (is_lead(unit) || is_trail(unit)) {
      if (lone == LoneSurrogates::kKeep) {
        append_encoded_surrogate(out, unit);
      } else {
        append_utf8(out, kReplacement);
      }
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace kodra::windows
