#include "lib/windows_cd_argument.h"

#include <gtest/gtest.h>

namespace kodra::windows {
namespace {

TEST(WindowsCdArgumentTest, QuotedWhereEitherShellWouldReadSyntax) {
  const struct {
    std::string_view name;
    bool quoted;
  } cases[] = {
      {"app", false},
      {"my-app", false},
      {"my_app.v2", false},
      {"a@b#c-d~e+f", false},  // only at the start do @, # and - mean something
      {"C:\\Users\\me\\apps\\demo", false},
      {"..\\demo", false},
      {"\xC3\xA9t\xC3\xA9", false},  // été
      {"\xE6\x97\xA5\xE6\x9C\xAC", false},
      {"[1]", false},  // quotes would not stop PowerShell's pattern anyway
      {"my app", true},
      {"C:\\Program Files\\demo", true},
      {"tab\there", true},
      {"a\xC2\xA0"
       "b",
       true},  // no-break space
      {"a\xE3\x80\x80"
       "b",
       true},  // ideographic space
      {"a\xE2\x80\x82"
       "b",
       true},  // en space
      {"rock&roll", true},
      {"a|b", true},
      {"x^y", true},
      {"(app)", true},
      {"a,b", true},
      {"a;b", true},
      {"k=v", true},
      {"100%", true},
      {"wow!", true},
      {"o'brien", true},
      {"tick`s", true},
      {"$app", true},
      {"{app}", true},
      {"\xE2\x80\x98quoted\xE2\x80\x99", true},  // ‘quoted’
      {"\xE2\x80\x9Equoted\xE2\x80\x9C", true},  // „quoted“
      {"-app", true},
      {"@app", true},
      {"#app", true},
      {"\xE2\x80\x93"
       "app",
       true},  // en dash
      {"a\xE2\x80\x93"
       "b",
       false},  // a dash inside a word is a letter
  };
  for (const auto& c : cases) {
    std::string expected(c.name);
    if (c.quoted) {
      expected.insert(0, 1, '"');
      expected.push_back('"');
    }
    EXPECT_EQ(cd_argument(c.name), expected) << c.name;
  }
}

TEST(WindowsCdArgumentTest, BytesThatAreNoUtf8AreShownAsGiven) {
  EXPECT_EQ(cd_argument("a\xFF"
                        "b"),
            "a\xFF"
            "b");
  EXPECT_EQ(cd_argument("a\xFF b"), "\"a\xFF b\"");
}

}  // namespace
}  // namespace kodra::windows
