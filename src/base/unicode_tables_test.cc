/*
 * Checks the Unicode tables and the lower-case conversion built on them against ICU as the
 * reference. Two tests walk the code points one by one and ask comparable first, which leaves out
 * characters the two Unicode versions may disagree about. The string tests then compare whole
 * UTF-8 texts, because the form of a small sigma depends on its neighbours. ICU changes case in
 * UTF-16, so the helpers convert to it and back, and report a failed ICU call as a test failure.
 */
#include "base/unicode_tables.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/unicode_text.h"

namespace kodra::unicode {
namespace {

// A surrogate value would pass through as a lone unit, so the mapping test skips those before it
// calls this.
std::u16string to_utf16(std::u32string_view text) {
  std::u16string out;
  for (char32_t c : text) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // Ten bits go into each half: U+1F600 leaves 0xF600, whose high bits 0x3D give 0xD83D and
      // low bits 0x200 give 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::u16string icu_lower(const std::u16string& text) {
  // Lower-casing can lengthen a text (U+0130 becomes two units), hence the spare room; the length
  // ICU returns cuts it off again.
  std::u16string out(text.size() * 3 + 4, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strToLower(out.data(), static_cast<int32_t>(out.size()), text.data(),
                                      static_cast<int32_t>(text.size()), "", &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  out.resize(length);
  return out;
}

std::string icu_lower_utf8(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  // UTF-16 never needs more units than UTF-8 needs bytes.
  std::u16string wide(text.size() + 1, u'\0');
  int32_t wide_length = 0;
  u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &wide_length, text.data(),
                static_cast<int32_t>(text.size()), &status);
  wide.resize(wide_length);
  const std::u16string lower = icu_lower(wide);
  // A UTF-16 unit takes at most three bytes of UTF-8; a surrogate pair takes four for its two
  // units.
  std::string out(lower.size() * 3 + 1, '\0');
  int32_t out_length = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_length, lower.data(),
              static_cast<int32_t>(lower.size()), &status);
  // ICU functions do nothing when handed a failed status, so this check covers the conversion to
  // UTF-16 as well.
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  out.resize(out_length);
  return out;
}

// The tables and ICU must describe the same Unicode version for a character-by-character
// comparison; where they differ, only characters assigned in both versions are compared.
bool comparable(char32_t c) {
  UVersionInfo ours;
  u_versionFromString(ours, kVersion);
  UVersionInfo age;
  u_charAge(static_cast<UChar32>(c), age);
  const bool assigned_for_icu = u_charType(static_cast<UChar32>(c)) != U_UNASSIGNED;
  UVersionInfo icu;
  u_getUnicodeVersion(icu);
  // With equal versions even unassigned code points must agree, so nothing is left out.
  if (std::memcmp(ours, icu, sizeof ours) == 0) return true;
  // Versions are four bytes, major number first, so memcmp orders them: an age of 15.1 is past
  // tables of 15.0 and is skipped. An unassigned character has age 0.0, which would pass that
  // test, so ICU's assignment is asked for separately.
  return assigned_for_icu && std::memcmp(age, ours, sizeof age) <= 0;
}

TEST(UnicodeTablesTest, PropertiesMatchIcuForEveryCodePoint) {
  int compared = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (!comparable(c)) continue;
    ++compared;
    const UChar32 u = static_cast<UChar32>(c);
    const int8_t type = u_charType(u);
    // Numeric goes by general category, not by numeric value: the ideograph U+4E00 means one but
    // is a letter, so it does not count.
    const bool numeric =
        type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
    // ASSERT rather than EXPECT ends the walk at the first mismatch instead of reporting
    // thousands.
    ASSERT_EQ(is_white_space(c), static_cast<bool>(u_isUWhiteSpace(u)))
        << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(is_alphabetic(c), static_cast<bool>(u_isUAlphabetic(u)))
        << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(is_uppercase(c), static_cast<bool>(u_isUUppercase(u)))
        << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(is_numeric(c), numeric) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(is_cased(c), static_cast<bool>(u_hasBinaryProperty(u, UCHAR_CASED)))
        << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(is_case_ignorable(c), static_cast<bool>(u_hasBinaryProperty(u, UCHAR_CASE_IGNORABLE)))
        << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(is_xid_start(c), static_cast<bool>(u_hasBinaryProperty(u, UCHAR_XID_START)))
        << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(is_xid_continue(c), static_cast<bool>(u_hasBinaryProperty(u, UCHAR_XID_CONTINUE)))
        << std::hex << static_cast<uint32_t>(c);
    // The category becomes a single bit, so one AND tests it against a whole group. An underscore
    // (Pc) or a digit (Nd) can continue an identifier but is not a start here.
    const uint32_t mask = U_MASK(type);
    const bool csharp_start = (mask & (U_GC_L_MASK | U_GC_NL_MASK)) != 0;
    const bool csharp_part =
        csharp_start ||
        (mask & (U_GC_ND_MASK | U_GC_PC_MASK | U_GC_MN_MASK | U_GC_MC_MASK | U_GC_CF_MASK)) != 0;
    ASSERT_EQ(is_csharp_identifier_start(c), csharp_start) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(is_csharp_identifier_part(c), csharp_part) << std::hex << static_cast<uint32_t>(c);
  }
  // Guards against passing by skipping: fewer than 0x10000 of the 0x110000 code points may have
  // been left out.
  EXPECT_GT(compared, 0x100000);
}

TEST(UnicodeTablesTest, FullLowerMappingMatchesIcuForEveryCodePoint) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || !comparable(c)) continue;
    char32_t lower[kMaxLowerLength];
    const std::size_t length = to_lower_full(c, lower);
    // A capital sigma on its own has no letter before it, so ICU gives the ordinary small sigma
    // and the mapping without context can be compared here too.
    ASSERT_EQ(to_utf16(std::u32string_view(lower, length)), icu_lower(to_utf16({&c, 1})))
        << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(UnicodeTablesTest, OutOfRangeValuesHaveNoPropertiesAndMapToThemselves) {
  // The first value past the last code point, and the largest a char32_t holds.
  for (char32_t c : {char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    EXPECT_FALSE(is_alphabetic(c) || is_white_space(c) || is_uppercase(c) || is_numeric(c) ||
                 is_cased(c) || is_case_ignorable(c) || is_xid_start(c) || is_xid_continue(c) ||
                 is_csharp_identifier_start(c) ||
                 is_csharp_identifier_part(c));
    char32_t lower[kMaxLowerLength];
    ASSERT_EQ(to_lower_full(c, lower), 1u);
    EXPECT_EQ(lower[0], c);
  }
}

TEST(UnicodeLowerCaseTest, StringsWithContextMatchIcu) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"ΟΔΟΣ", "οδος"},            // final sigma at the end of the word
      {"ΟΔΟΣ ΟΔΟΣ", "οδος οδος"},  // and before a space
      {"ΣΑ", "σα"},                // a sigma that starts a word is not final
      {"Σ", "σ"},                  // nor a lone one
      {"ΑΣ'Α", "ασ'α"},            // an apostrophe is case-ignorable: the word goes on
      {"ΑΣ.", "ας."},
      {"İ", "i̇"},  // i followed by U+0307
      {"İSTANBUL", "i̇stanbul"},
      {"ǅ", "ǆ"},  // title-case digraph
      {"ABC def", "abc def"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_lower(c.input), c.expected) << c.input;
    // Holds the expected text itself to ICU: a failure here alone means the table of cases is
    // wrong, not the conversion.
    EXPECT_EQ(to_lower(c.input), icu_lower_utf8(c.input)) << c.input;
  }
}

// Every short string over letters, case-ignorables (among them ones that are also cased),
// and uncased marks: the Final_Sigma context is where an implementation goes wrong.
TEST(UnicodeLowerCaseTest, AgreesWithIcuOnAllShortSigmaContexts) {
  const std::vector<std::string> alphabet = {"Σ",
                                             "A",
                                             "a",
                                             "ʰ" /* cased and case-ignorable */,
                                             "\xCD\x85" /* U+0345, likewise */,
                                             "'",
                                             ".",
                                             " ",
                                             "1",
                                             "İ"};
  std::vector<std::string> strings = {""};
  // Length counts pieces, not bytes. Ten pieces give 10 strings in the first round and 100,000 in
  // the fifth, enough for a sigma with two neighbours on each side: "AΣ'" ends in a final sigma,
  // "AΣ'A" does not.
  for (int length = 1; length <= 5; ++length) {
    std::vector<std::string> longer;
    for (const std::string& prefix : strings) {
      for (const std::string& piece : alphabet) longer.push_back(prefix + piece);
    }
    for (const std::string& text : longer) {
      ASSERT_EQ(to_lower(text), icu_lower_utf8(text)) << text;
    }
    // The next round puts one more piece after each of these, so only the longest strings so far
    // are kept.
    strings = std::move(longer);
  }
}

}  // namespace
}  // namespace kodra::unicode
