#include "base/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/error_testing.h"

namespace kodra {
namespace {

struct Utf8Case {
  std::string bytes;
  std::string error;  // "success" for valid UTF-8
  std::string lossy;
};

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8Test, ErrorAndLossyAgreeOnMaximalSubparts) {
  const Utf8Case cases[] = {
      {"", "success", ""},
      {"plain ascii", "success", "plain ascii"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "success", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\xF4\x8F\xBF\xBF", "success", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      {"\xED\x9F\xBF", "success", "\xED\x9F\xBF"},          // U+D7FF, just below surrogates
      // Lone continuation byte and bytes that never start a sequence.
      {"ab\x80", "invalid utf-8 sequence of 1 bytes from index 2", "ab" + kReplacement},
      {"\xFF", "invalid utf-8 sequence of 1 bytes from index 0", kReplacement},
      {"\xF5\x80\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0",
       kReplacement + kReplacement + kReplacement + kReplacement},
      // Overlongs: C0/C1 never valid; E0 and F0 need a raised second byte.
      {"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0", kReplacement + kReplacement},
      {"x\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 1",
       "x" + kReplacement + kReplacement + kReplacement},
      {"\xF0\x8F\xBF\xBF", "invalid utf-8 sequence of 1 bytes from index 0",
       kReplacement + kReplacement + kReplacement + kReplacement},
      // Surrogate U+D800 and a value above U+10FFFF.
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0",
       kReplacement + kReplacement + kReplacement},
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0",
       kReplacement + kReplacement + kReplacement + kReplacement},
      // A good prefix broken by a non-continuation byte: the prefix is one subpart.
      {"\xE2\x82"
       "A",
       "invalid utf-8 sequence of 2 bytes from index 0", kReplacement + "A"},
      {"\xF0\x9F\x98"
       "A",
       "invalid utf-8 sequence of 3 bytes from index 0", kReplacement + "A"},
      {"\xF0\x9F"
       "AB",
       "invalid utf-8 sequence of 2 bytes from index 0", kReplacement + "AB"},
      // Truncated at the end: incomplete, one replacement for the whole tail.
      {"ok\xC3", "incomplete utf-8 byte sequence from index 2", "ok" + kReplacement},
      {"\xE2\x82", "incomplete utf-8 byte sequence from index 0", kReplacement},
      {"\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 0", kReplacement},
      {"\xE0", "incomplete utf-8 byte sequence from index 0", kReplacement},
      // An end that could not be completed anyway is invalid, not incomplete.
      {"\xE0\x80", "invalid utf-8 sequence of 1 bytes from index 0", kReplacement + kReplacement},
      // Only the first fault is described.
      {"a\xC3\xA9\xFF\xC3", "invalid utf-8 sequence of 1 bytes from index 3",
       "a\xC3\xA9" + kReplacement + kReplacement},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(testing::error_of(validate_utf8(c.bytes)), c.error);
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy);
  }
}

TEST(Utf8Test, DecodesOneCodePointFromTheFront) {
  struct Case {
    std::string bytes;
    char32_t code_point;
    std::size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"", 0, 0, false},
      {"A\xC3", U'A', 1, true},
      {"\xC2\x85", 0x85, 2, true},
      {"\xE3\x80\x80x", 0x3000, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xE2\x80", 0, 2, false},
      {"\xED\xA0\x80", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const Utf8Char got = decode_utf8(c.bytes);
    EXPECT_EQ(got.valid, c.valid);
    EXPECT_EQ(got.length, c.length);
    if (c.valid) {
      EXPECT_EQ(got.code_point, c.code_point);
    }
  }
}

TEST(Utf8Test, AppendEncodesEveryWidth) {
  std::string out;
  for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
    append_utf8(out, c);
  }
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
}

}  // namespace
}  // namespace kodra
