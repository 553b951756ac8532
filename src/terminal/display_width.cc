/*
 * Measures text in one pass from the left, stepping over escape sequences and decoding the rest
 * one character at a time, with two range tables deciding the width of each valid one.
 */
#include "terminal/display_width.h"

#include "base/unicode_tables.h"
#include "base/utf8.h"

namespace kodra {
namespace {

using unicode::CodeRange;

constexpr CodeRange kZeroWidth[] = {
    {0x0300, 0x036f}, {0x0483, 0x0489}, {0x0591, 0x05bd}, {0x0610, 0x061a}, {0x064b, 0x065f},
    {0x200b, 0x200f}, {0x20d0, 0x20ff}, {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f}, {0xe0100, 0xe01ef},
};

constexpr CodeRange kWide[] = {
    {0x1100, 0x115f},   {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},
    {0x4e00, 0x9fff},   {0xa000, 0xa4cf},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},
    {0xfe30, 0xfe4f},   {0xff00, 0xff60},   {0xffe0, 0xffe6},   {0x1f300, 0x1f64f},
    {0x1f900, 0x1f9ff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
};

}  // namespace

std::size_t char_width(char32_t c) {
  if (unicode::in_ranges(kZeroWidth, c)) return 0;
  if (unicode::in_ranges(kWide, c)) return 2;
  return 1;
}

std::size_t display_width(std::string_view text) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      i += 2;
      while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7e)) ++i;
      // Steps past the final byte, such as the m of \x1b[33m. If the sequence is cut off, i ends
      // one beyond the size, which still stops the loop.
      ++i;
      continue;
    }
    // The loop moves on only by decoded.length, so that must be at least 1.
    Utf8Char decoded = decode_utf8(text.substr(i));
    width += decoded.valid ? char_width(decoded.code_point) : 1;
    i += decoded.length;
  }
  return width;
}

}  // namespace kodra
