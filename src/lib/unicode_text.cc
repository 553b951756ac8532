#include "lib/unicode_text.h"

#include <vector>

#include "base/unicode_tables.h"

namespace kodra::unicode {

namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool cased(const Unit& unit) { return unit.valid && is_cased(unit.code); }
bool case_ignorable(const Unit& unit) { return unit.valid && is_case_ignorable(unit.code); }

// Whether the nearest unit before (or after) `at` that is not case-ignorable is cased. A unit
// both cased and case-ignorable (a modifier letter such as U+02B0) is passed over as
// ignorable, the common reading of the Final_Sigma context.
bool cased_before(const std::vector<Unit>& units, std::size_t at) {
  for (std::size_t i = at; i-- > 0;) {
    if (!case_ignorable(units[i])) return cased(units[i]);
  }
  return false;
}

bool cased_after(const std::vector<Unit>& units, std::size_t at) {
  for (std::size_t i = at + 1; i < units.size(); ++i) {
    if (!case_ignorable(units[i])) return cased(units[i]);
  }
  return false;
}

// Final_Sigma: a word's last letter, case-ignorables aside.
bool ends_word(const std::vector<Unit>& units, std::size_t at) {
  return cased_before(units, at) && !cased_after(units, at);
}

}  // namespace

Unit decode_utf8(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  const Unit invalid{lead, 1, false};
  if (lead < 0x80) return {lead, 1, true};
  // Lead byte ranges: 2-, 3- and 4-byte forms; C0, C1 and F5..FF never start a character.
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return invalid;
  }
  constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t code = lead & (0x7F >> length);
  if (text.size() - pos < length) return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(byte(pos + i))) return invalid;
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (code < kMinimum[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    return invalid;
  return {code, length, true};
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string to_lower(std::string_view text) {
  std::vector<Unit> units;
  for (std::size_t pos = 0; pos < text.size();) {
    units.push_back(decode_utf8(text, pos));
    pos += units.back().length;
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit& unit = units[i];
    if (!unit.valid) {
      out += static_cast<char>(unit.code);
      continue;
    }
    if (unit.code == kCapitalSigma && ends_word(units, i)) {
      append_utf8(out, kFinalSigma);
      continue;
    }
    char32_t lower[kMaxLowerLength];
    const std::size_t length = to_lower_full(unit.code, lower);
    for (std::size_t k = 0; k < length; ++k) append_utf8(out, lower[k]);
  }
  return out;
}

}  // namespace kodra::unicode
