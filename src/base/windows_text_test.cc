#include "base/windows_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kodra::windows {
namespace {

using namespace std::string_literals;

const std::string kReplacementUtf8 = "\xEF\xBF\xBD";

// Prints UTF-16 as code units, so that a failing case shows what came out.
std::string units(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
    out += buffer;
  }
  return out;
}

struct Case {
  std::string utf8;
  std::u16string utf16;
};

TEST(WindowsTextTest, ValidTextConvertsLosslesslyBothWays) {
  const Case cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"a\0b"s, u"a\0b"s},
      {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},  // either side of the surrogates
      {"\xF0\x90\x80\x80", u"\U00010000"},
      {"\xF0\x9F\x98\x80 x", u"\U0001F600 x"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"\xEF\xBF\xBD", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    for (LoneSurrogates lone : {LoneSurrogates::kReplace, LoneSurrogates::kKeep}) {
      EXPECT_EQ(units(to_utf16(c.utf8, lone)), units(c.utf16)) << c.utf8;
      EXPECT_EQ(to_utf8(c.utf16, lone), c.utf8) << units(c.utf16);
    }
  }
}

TEST(WindowsTextTest, BadUtf8BecomesOneReplacementPerMaximalSubpart) {
  const struct {
    std::string utf8;
    std::u16string replaced;  // LoneSurrogates::kReplace
    std::u16string kept;      // LoneSurrogates::kKeep
  } cases[] = {
      {"\xFF", u"\uFFFD", u"\uFFFD"},
      {"a\x80z", u"a\uFFFDz", u"a\uFFFDz"},
      {"\xE2\x82"
       "A",
       u"\uFFFDA", u"\uFFFDA"},
      {"ok\xF0\x9F\x98", u"ok\uFFFD", u"ok\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // Surrogates in three bytes: bad UTF-8, but the form kKeep writes.
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", u"\xD800"},
      {"x\xED\xBF\xBFy", u"x\uFFFD\uFFFD\uFFFDy", u"x\xDFFFy"},
      {"\xED\xB0\x80\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", u"\xDC00\xD800"},
      // A lead and a trail written that way are a pair in disguise: refused in both.
      {"\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
       u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      // Cut short: the three-byte form needs all three.
      {"\xED\xA0", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(units(to_utf16(c.utf8)), units(c.replaced)) << c.utf8;
    EXPECT_EQ(units(to_utf16(c.utf8, LoneSurrogates::kKeep)), units(c.kept)) << c.utf8;
  }
}

TEST(WindowsTextTest, UnpairedSurrogatesAreReplacedOrKept) {
  const struct {
    std::u16string utf16;
    std::string replaced;
    std::string kept;
  } cases[] = {
      {u"a\xD800", "a" + kReplacementUtf8, "a\xED\xA0\x80"},
      {u"\xDC00z", kReplacementUtf8 + "z", "\xED\xB0\x80z"},
      // A trail before a lead pairs with nothing.
      {u"\xDC00\xD800", kReplacementUtf8 + kReplacementUtf8, "\xED\xB0\x80\xED\xA0\x80"},
      {u"\xD800\xD800\xDC00", kReplacementUtf8 + "\xF0\x90\x80\x80",
       "\xED\xA0\x80\xF0\x90\x80\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_utf8(c.utf16), c.replaced) << units(c.utf16);
    EXPECT_EQ(to_utf8(c.utf16, LoneSurrogates::kKeep), c.kept) << units(c.utf16);
  }
}

// Every sequence of up to four units drawn from the awkward ones goes round unchanged when
// unpaired surrogates are kept, whatever pairs and lone halves it makes.
TEST(WindowsTextTest, EveryNameGoesRoundWhenSurrogatesAreKept) {
  const char16_t alphabet[] = {u'A', 0, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFD};
  std::vector<std::u16string> names = {u""};
  for (std::size_t start = 0, length = 0; length < 4; ++length) {
    const std::size_t end = names.size();
    for (std::size_t i = start; i < end; ++i) {
      for (char16_t unit : alphabet) names.push_back(names[i] + unit);
    }
    start = end;
  }
  ASSERT_EQ(names.size(), 1u + 7 + 49 + 343 + 2401);
  for (const std::u16string& name : names) {
    const std::string utf8 = to_utf8(name, LoneSurrogates::kKeep);
    ASSERT_EQ(units(to_utf16(utf8, LoneSurrogates::kKeep)), units(name));
  }
}

}  // namespace
}  // namespace kodra::windows
