#include "base/unicode_text.h"

#include <vector>

#include "base/unicode_tables.h"
#include "base/utf8.h"

namespace kodra::unicode {

namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;

bool cased(const Utf8Char& unit) { return unit.valid && is_cased(unit.code_point); }
bool case_ignorable(const Utf8Char& unit) {
  return unit.valid && is_case_ignorable(unit.code_point);
}

// Whether the nearest unit before (or after) `at` that is not case-ignorable is cased. A unit
// both cased and case-ignorable (a modifier letter such as U+02B0) is passed over as
// ignorable, the common reading of the Final_Sigma context.
bool cased_before(const std::vector<Utf8Char>& units, std::size_t at) {
  for (std::size_t i = at; i-- > 0;) {
    if (!case_ignorable(units[i])) return cased(units[i]);
  }
  return false;
}

bool cased_after(const std::vector<Utf8Char>& units, std::size_t at) {
  for (std::size_t i = at + 1; i < units.size(); ++i) {
    if (!case_ignorable(units[i])) return cased(units[i]);
  }
  return false;
}

// Final_Sigma: a word's last letter, case-ignorables aside.
bool ends_word(const std::vector<Utf8Char>& units, std::size_t at) {
  return cased_before(units, at) && !cased_after(units, at);
}

bool white(const Utf8Char& unit) { return unit.valid && is_white_space(unit.code_point); }

}  // namespace

std::string to_lower(std::string_view text) {
  std::vector<Utf8Char> units;
  for (std::size_t pos = 0; pos < text.size(); pos += units.back().length) {
    units.push_back(decode_utf8(text.substr(pos)));
  }
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t i = 0; i < units.size(); pos += units[i].length, ++i) {
    const Utf8Char& unit = units[i];
    if (!unit.valid) {
      out.append(text.substr(pos, unit.length));
    } else if (unit.code_point == kCapitalSigma && ends_word(units, i)) {
      append_utf8(out, kFinalSigma);
    } else {
      char32_t lower[kMaxLowerLength];
      const std::size_t length = to_lower_full(unit.code_point, lower);
      for (std::size_t k = 0; k < length; ++k) append_utf8(out, lower[k]);
    }
  }
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Utf8Char unit = decode_utf8(text.substr(begin));
    if (!white(unit)) break;
    begin += unit.length;
  }
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    const Utf8Char unit = decode_utf8(text.substr(pos));
    pos += unit.length;
    if (!white(unit)) end = pos;
  }
  return text.substr(begin, end - begin);
}

}  // namespace kodra::unicode
