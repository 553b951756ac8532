#include "base/unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"

namespace kodra::unicode {
namespace {

// The decoding rule that makes every malformed byte a unit of its own, and the lower-case
// conversion that copies malformed bytes unchanged.
TEST(UnicodeTextTest, MalformedBytesAreSingleUnitsCopiedUnchanged) {
  struct Case {
    std::string input;
    std::vector<Utf8Char> units;
  };
  const Case cases[] = {
      {"\x80", {{0x80, 1, false}}},                        // stray continuation
      {"\xC3", {{0xC3, 1, false}}},                        // truncated
      {"\xC0\xAF", {{0xC0, 1, false}, {0xAF, 1, false}}},  // overlong "/"
      {"\xED\xA0\x80", {{0xED, 1, false}, {0xA0, 1, false}, {0x80, 1, false}}},  // surrogate
      {"\xF4\x90\x80\x80",
       {{0xF4, 1, false}, {0x90, 1, false}, {0x80, 1, false}, {0x80, 1, false}}},  // > 10FFFF
      {"\xFF"
       "A",
       {{0xFF, 1, false}, {'A', 1, true}}},
      {"\xC3\x89", {{0xC9, 2, true}}},
      {"\xF0\x9F\x98\x80", {{0x1F600, 4, true}}},
  };
  for (const Case& c : cases) {
    std::vector<Utf8Char> units;
    for (std::size_t pos = 0; pos < c.input.size(); pos += units.back().length) {
      units.push_back(decode_utf8(std::string_view(c.input).substr(pos), Malformed::kEachByte));
    }
    ASSERT_EQ(units.size(), c.units.size()) << ::testing::PrintToString(c.input);
    for (std::size_t i = 0; i < units.size(); ++i) {
      EXPECT_EQ(units[i].code_point, c.units[i].code_point)
          << ::testing::PrintToString(c.input) << " " << i;
      EXPECT_EQ(units[i].length, c.units[i].length)
          << ::testing::PrintToString(c.input) << " " << i;
      EXPECT_EQ(units[i].valid, c.units[i].valid) << ::testing::PrintToString(c.input) << " " << i;
    }
  }
  // A malformed byte is no letter: a sigma before one ends its word, one after it starts one.
  EXPECT_EQ(to_lower("A\xC3\x89\xCE\xA3\xFF\x80"), "a\xC3\xA9\xCF\x82\xFF\x80");
  EXPECT_EQ(to_lower("\xFF\xCE\xA3"), "\xFF\xCF\x83");
}

TEST(UnicodeTextTest, AppendUtf8RoundTripsEveryLength) {
  for (char32_t c : {char32_t{0x41}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0xFFFF},
                     char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string text;
    append_utf8(text, c);
    const Utf8Char unit = decode_utf8(text, Malformed::kEachByte);
    EXPECT_TRUE(unit.valid) << std::hex << static_cast<uint32_t>(c);
    EXPECT_EQ(unit.code_point, c);
    EXPECT_EQ(unit.length, text.size());
  }
}

TEST(UnicodeTextTest, TrimWhiteSpace) {
  struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"", ""},
      {" \t\n\r\v\f", ""},
      {" a b ", "a b"},
      {"\u2003a\u2028", "a"},
      {"\u200ba\u200b", "\u200ba\u200b"},  // zero width space stays
      {"\xff ", "\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace kodra::unicode
