/*
 * Checks the exact text cd_argument gives for each kind of name: bare, double-quoted,
 * single-quoted or with "./" in front.
 */
#include "lib/posix_cd_argument.h"

#include <gtest/gtest.h>

namespace kodra::posix {
namespace {

// Which form each name gets; test/cli.test.js runs the lines in the shells themselves.
TEST(PosixCdArgumentTest, BareDoubleOrSingleQuotedAsTheShellsNeed) {
  // "-my app" shows that the prefix is added first and then quoted along with the name. The
  // accented name stays bare because bytes are compared unsigned: 0xC3 as a signed char would be
  // -61, below 0x20, and would pass for a control character.
  const struct {
    std::string_view name;
    std::string_view argument;
  } cases[] = {
      {"demo", "demo"},
      {"apps/my-app", "apps/my-app"},
      {"/srv/apps/demo", "/srv/apps/demo"},
      {"a~b=c%d^e]f,g@h+i:j", "a~b=c%d^e]f,g@h+i:j"},  // special only at the start, or nowhere
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"my app", "\"my app\""},
      {"tab\there", "\"tab\there\""},
      {"-app", "./-app"},
      {"--app", "./--app"},
      {"-", "./-"},
      {"-my app", "\"./-my app\""},
      {"a$b", "'a$b'"},
      {"a`b`", "'a`b`'"},
      {"wow!", "'wow!'"},
      {"a;b", "'a;b'"},
      {"a&b|c", "'a&b|c'"},
      {"<a>", "'<a>'"},
      {"(a)", "'(a)'"},
      {"a*", "'a*'"},
      {"a?", "'a?'"},
      {"a[1]", "'a[1]'"},
      {"a{b,c}", "'a{b,c}'"},
      {"a#b", "'a#b'"},
      {"~/x", "'~/x'"},
      {"~", "'~'"},
      {"=cmd", "'=cmd'"},
      {"-a;b", "'./-a;b'"},
      {"my $HOME", "'my $HOME'"},
      {"it's", "'it'\\''s'"},
      {"''", "''\\'''\\'''"},
      {"a\"b", "'a\"b'"},
      {"a\\b", "'a'\\\\'b'"},
      {"line\nbreak", "'line\nbreak'"},
  };
  for (const auto& c : cases) EXPECT_EQ(cd_argument(c.name), c.argument) << c.name;
}

}  // namespace
}  // namespace kodra::posix
