/*
 * Decodes, checks, repairs and encodes UTF-8. Reading rests on `step`, which classifies the
 * sequence at the front of its input and says how many bytes to move on; the checking and
 * repairing loops call it on the remaining tail until nothing is left. Because they share it, the
 * error text and the lossy output agree on where each invalid subpart ends.
 */
#include "base/utf8.h"

namespace kodra {

namespace {

// Decodes one sequence. A second byte outside the lead byte's allowed range (which rules
// out overlongs, surrogates and values above U+10FFFF) ends the maximal subpart after the
// lead byte; a later non-continuation byte ends it before that byte.
struct Step {
  char32_t code_point = 0;
  std::size_t length = 0;  // bytes consumed: the sequence, or the invalid subpart
  enum Kind { kValid, kInvalid, kIncomplete } kind = kValid;
};

// `s` must not be empty, since the lead byte is read unchecked; the callers test for that first.
Step step(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  const std::size_t width = utf8_sequence_length(lead);
  if (width == 1) return {lead, 1, Step::kValid};
  if (width == 0) return {0, 1, Step::kInvalid};

  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  // The mask keeps the lead byte's payload bits. For E2 82 AC the width is 3 and the mask 0x0F,
  // giving 2, then 0x82, then 0x20AC.
  char32_t code = lead & (0x7F >> width);
  for (std::size_t i = 1; i < width; ++i) {
    // Reached only while the bytes so far fit, so E0 alone is incomplete but E0 80 is invalid.
    if (i >= s.size()) return {0, s.size(), Step::kIncomplete};
    const unsigned char b = byte(i);
    const bool ok = i == 1 ? (b >= low && b <= high) : is_utf8_continuation(s[i]);
    // The offending byte is not consumed: F0 9F 98 41 gives length 3, and the next step starts at
    // the "A".
    if (!ok) return {0, i, Step::kInvalid};
    code = (code << 6) | (b & 0x3F);
  }
  return {code, width, Step::kValid};
}

}  // namespace

std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only spell values up to 0x7F, which one byte already covers.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Utf8Check check_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Step s = step(bytes.substr(i));
    if (s.kind == Step::kInvalid) return {i, s.length, false};
    if (s.kind == Step::kIncomplete) return {i, std::nullopt, false};
    // A step on a non-empty tail consumes at least one byte, so the loop ends.
    i += s.length;
  }
  return {bytes.size(), std::nullopt, true};
}

Status validate_utf8(std::string_view bytes) {
  const Utf8Check check = check_utf8(bytes);
  if (check.valid) return {};
  if (check.error_len) {
    return fail("invalid utf-8 sequence of " + std::to_string(*check.error_len) +
                " bytes from index " + std::to_string(check.valid_up_to));
  }
  return fail("incomplete utf-8 byte sequence from index " + std::to_string(check.valid_up_to));
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Step s = step(bytes.substr(i));
    if (s.kind == Step::kValid) {
      out.append(bytes.substr(i, s.length));
    } else {
      // U+FFFD takes three bytes, so the result can outgrow the reserved size, as when one stray
      // byte is replaced.
      out.append("\xEF\xBF\xBD");
    }
    i += s.length;
  }
  return out;
}

Utf8Char decode_utf8(std::string_view bytes, Malformed malformed) {
  if (bytes.empty()) return {};
  const Step s = step(bytes);
  if (s.kind == Step::kValid) return {s.code_point, s.length, true};
  // Moves on by one byte even where the subpart is longer: E2 82 comes out as 0xE2, then 0x82.
  if (malformed == Malformed::kEachByte) return {static_cast<unsigned char>(bytes[0]), 1, false};
  return {0, s.length, false};
}

// The branches follow the payload each width can hold: 7, 11, 16 and 21 bits. U+20AC takes the
// third one and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace kodra
