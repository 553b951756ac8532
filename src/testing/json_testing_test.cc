/*
 * Checks the reader from both sides: one document that uses every kind of value, and a table of
 * texts that must each be refused.
 */
#include "testing/json_testing.h"

#include <gtest/gtest.h>

namespace kodra::testing {
namespace {

TEST(ParseJson, KeepsMemberOrderAndDecodesStrings) {
  // The raw string leaves the escapes to the parser rather than to C++.
  Result<JsonValue> value = parse_json(
      R"( {"b": "x\"\u00e9\ud83d\ude00", "a": [1, -2.5e3, true, false, null], "c": {}} )");
  ASSERT_TRUE(value.has_value()) << value.error().to_string();
  EXPECT_EQ(value->keys(), (std::vector<std::string>{"b", "a", "c"}));
  // The first escape becomes two UTF-8 bytes, and the surrogate pair becomes a single four-byte
  // character.
  EXPECT_EQ(value->string_at("b"), "x\"\xc3\xa9\xf0\x9f\x98\x80");
  const JsonValue* a = value->find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 5u);
  // The exponent form shows that number text is kept as written.
  EXPECT_EQ(a->items[1].text, "-2.5e3");
  EXPECT_TRUE(a->items[2].boolean);
  EXPECT_FALSE(a->items[3].boolean);
  EXPECT_EQ(a->items[4].kind, JsonValue::kNull);
  EXPECT_EQ(value->find("c")->kind, JsonValue::kObject);
  EXPECT_EQ(value->string_at("a"), "<not a string>");
  EXPECT_EQ(value->string_at("z"), "<missing>");
}

TEST(ParseJson, RejectsMalformedDocuments) {
  const char* bad[] = {
      "",          "{",       R"({"a": 1,})", R"([1, 2,])",   R"({"a" 1})",
      R"({a: 1})", "[1] [2]", R"("\x")",      R"("\ud800")",  "01",
      "1.",        "-",       "tru",          "{\"a\": 1} x", "\"a\nb\"",
      "// c\n{}",
  };
  for (const char* text : bad) {
    EXPECT_FALSE(parse_json(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace kodra::testing
