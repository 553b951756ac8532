#include "render/lte.h"

#include <gtest/gtest.h>

#include <string>

#include "render/lte_internal.h"

namespace kodra::lte {
namespace {

using Outcome = Result<std::string>;

Outcome Err(std::string message) { return fail(std::move(message)); }

struct RenderCase {
  std::string source;
  Variables variables;
  Outcome want;
};

template <std::size_t N>
void check(const RenderCase (&cases)[N]) {
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.source));
    const Outcome got = render(c.source, c.variables);
    if (c.want) {
      ASSERT_TRUE(got.has_value()) << got.error().to_string();
      EXPECT_EQ(*got, *c.want);
    } else {
      ASSERT_FALSE(got.has_value()) << *got;
      EXPECT_EQ(got.error().to_string(), c.want.error().to_string());
    }
  }
}

TEST(LteRenderTest, TextAndSubstitution) {
  const RenderCase cases[] = {
      {"", {}, ""},
      {"plain_name.txt", {}, "plain_name.txt"},
      // Lone "{", "%", "!" and "%}" inside a run of text stay text.
      {"50% {x} a%}b hi!", {}, "50% {x} a%}b hi!"},
      {"ends with {", {}, "ends with {"},
      {"{% name %}", {{"name", "my-app"}}, "my-app"},
      {"<{%name%}>", {{"name", " v "}}, "< v >"},
      {"{% If %}", {{"If", "keyword case matters"}}, "keyword case matters"},
      {"{% %}{%%}x", {}, "x"},
      // Values are copied as they are, even when they look like template syntax.
      {"{% v %}", {{"v", "{% w %}"}}, "{% w %}"},
      {"{% missing %}", {{"Missing", "x"}}, Err("Unrecognized variable: missing")},
      // Tags emit nothing; the line breaks around them stay.
      {"{% if v2 %}\nA\n{% endif %}\n", {{"v2", "true"}}, "\nA\n\n"},
      // Latin-1 white space inside a tag is skipped; outside it is text.
      {"\xC2\xA0{%\xA0\t\n\x85name\x0B%}", {{"name", "n"}}, "\xC2\xA0n"},
      // An identifier made of Latin-1 letter bytes that happen to form UTF-8.
      {"{% \xC3\xBA %}", {{"\xC3\xBA", "u"}}, "u"},
  };
  check(cases);
}

TEST(LteRenderTest, Conditionals) {
  const std::string both = "{% if a %}T{% else %}F{% endif %}";
  const std::string nested = "{% if a %}{% if !b %}x{% else %}y{% endif %}{% endif %}";
  const RenderCase cases[] = {
      {"{%if v2%}x{%endif%}", {{"v2", "true"}}, "x"},
      {"{% if v2 %}x{% endif %}", {{"v2", "false"}}, ""},
      {"{% if !v1 %}y{% endif %}", {{"v1", "false"}}, "y"},
      {"{% if ! v1 %}y{% endif %}", {{"v1", "false"}}, "y"},
      {"{% if !v1 %}y{% else %}n{% endif %}", {{"v1", "1"}}, "n"},
      // Only the empty text and exactly "false" are false.
      {both, {{"a", ""}}, "F"},
      {both, {{"a", "false"}}, "F"},
      {both, {{"a", "False"}}, "T"},
      {both, {{"a", "FALSE"}}, "T"},
      {both, {{"a", " false"}}, "T"},
      {both, {{"a", "0"}}, "T"},
      {both, {{"a", "no"}}, "T"},
      {nested, {{"a", "true"}, {"b", "false"}}, "x"},
      {nested, {{"a", "true"}, {"b", "true"}}, "y"},
      {nested, {{"a", "false"}}, ""},
      {"{% if a %}x{% else %}{% endif %}", {{"a", "false"}}, ""},
      // A name after the condition is the first node of the then branch.
      {"{% if a b %}!{% endif %}", {{"a", "1"}, {"b", "B"}}, Err("expected endif, found: !")},
      {"{% if a b %}.{% endif %}", {{"a", "1"}, {"b", "B"}}, "B."},
      // Only the taken branch is evaluated.
      {"{% if v2 %}{% missing %}{% endif %}", {{"v2", "false"}}, ""},
      {"{% if v2 %}{% missing %}{% endif %}",
       {{"v2", "true"}},
       Err("Unrecognized variable: missing")},
      {"{% if v2 %}a{% else %}{% gone %}{% endif %}", {{"v2", "true"}}, "a"},
      {"{% if \xE9 %}{% endif %}", {}, Err("incomplete utf-8 byte sequence from index 0")},
      {"{% if f %}{% \xE9 %}{% endif %}", {{"f", "false"}}, ""},
      {"{% if missing %}x{% endif %}", {}, Err("Unrecognized variable: missing")},
      {"{% endif %}{% if dev_url %}x{% endif %}", {{"dev_url", "u"}}, ""},
  };
  check(cases);
}

// Tokens that cannot begin a node end the document without a message.
TEST(LteRenderTest, StrayTokensEndTheDocument) {
  const Variables vars = {{"a", "true"}, {"name", "N"}};
  const RenderCase cases[] = {
      {"a{% endif %}b", vars, "a"},
      {"a{% else %}b", vars, "a"},
      {"!x", vars, ""},
      {"{% name %}!", vars, "N"},
      {"{% name %}! and more {% missing %}", vars, "N"},
      {"{% if a %}{% name %}!{% endif %}", vars, Err("expected endif, found: !")},
      // "%}" at the start of a text run is a tag token and vanishes.
      {"{% if a %}y{% endif %}%}x", vars, "yx"},
      {"%}x", vars, "x"},
  };
  check(cases);
}

TEST(LteRenderTest, SyntaxErrors) {
  const Variables vars = {{"a", "true"}, {"x", "X"}};
  const RenderCase cases[] = {
      {"{% 1x %}", vars, Err("invalid token 1 at 4")},
      {"{% a-b %}", vars, Err("invalid token - at 5")},
      {"{% if -x %}", vars, Err("expected variable after if, found: invalid token - at 7")},
      {"{% if %}", vars, Err("expected variable after if, found: %}")},
      {"{% if else %}", vars, Err("expected variable after if, found: else")},
      {"{% if !!a %}", vars, Err("expected variable after if, found: !")},
      {"{% if {% a %}{% endif %}", vars, Err("expected variable after if, found: {%")},
      {"{%}", vars, Err("invalid token } at 3")},
      // Bytes of 0x80 and above show as their Latin-1 character.
      {"{% \xD7 %}", vars, Err("invalid token \xC3\x97 at 4")},
      {"{% caf\xC3\xA9 %}", vars, Err("invalid token \xC2\xA9 at 8")},
      {"{% if a %}x{% else %}y{% else %}z{% endif %}", vars, Err("expected endif, found: else")},
      // An error after renderable text still yields no output.
      {"hello {% x %} {% x 9 %}", vars, Err("invalid token 9 at 20")},
      // An invalid token in an untaken branch is still a syntax error.
      {"{% if !a %}{% ? %}{% endif %}", vars, Err("invalid token ? at 15")},
  };
  check(cases);
}

TEST(LteRenderTest, InputEndingInsideAConstruct) {
  const Variables vars = {{"a", "true"}, {"name", "N"}};
  const RenderCase cases[] = {
      {"{% if", vars, Err("expected variable after if, found: end of template")},
      {"{% if !", vars, Err("expected variable after if, found: end of template")},
      {"{% if a %}x", vars, Err("expected endif, found: end of template")},
      {"{% if a %}x{% else %}y", vars, Err("expected endif, found: end of template")},
      {"{% if a %}x{% else", vars, Err("expected endif, found: end of template")},
      // An identifier that runs to the end is a whole token, as it is before white space.
      {"{% name", vars, "N"},
      {"{% if a %}x{% endif", vars, "x"},
      {"{% name %}{", vars, "N{"},
      {"{% name %}%", vars, "N%"},
      {"{% name {", vars, Err("invalid token { at 9")},
      {"{% name %", vars, Err("invalid token % at 9")},
      {"{%", vars, ""},
  };
  check(cases);
}

TEST(LteRenderTest, OutputMustBeUtf8) {
  const RenderCase cases[] = {
      {"\xFF", {}, Err("invalid utf-8 sequence of 1 bytes from index 0")},
      {"x{% v %}", {{"v", "\xC3"}}, Err("incomplete utf-8 byte sequence from index 1")},
      {"\xC3{% v %}", {{"v", "\xA9"}}, "\xC3\xA9"},
      {"{% a\xB2 %}", {}, Err("invalid utf-8 sequence of 1 bytes from index 1")},
  };
  check(cases);
}

struct DumpCase {
  std::string source;
  std::string want;
};

TEST(LteLexTest, TokenDumps) {
  const DumpCase cases[] = {
      {"", ""},
      {"a{b%c}d x!y", "\"a{b%c}d x!y\""},
      {"!x", "! \"x\""},
      {"%}x%}", "%} \"x%}\""},
      {"%%}", "\"%%}\""},
      {"  {%a%}  ", "\"  \" {% $a %} \"  \""},
      {"{% if !a %}\n", "{% if ! $a %} \"\\n\""},
      {"{% ifx If endif else elsewhere %}", "{% $ifx $If endif else $elsewhere %}"},
      {"{%\t\x0B\r\x85\xA0_a1\xB2\xBA\xFF%}", "{% $_a1\\xB2\\xBA\\xFF %}"},
      // Latin-1 letters may start a name; Latin-1 digits only continue one.
      {"{% \xC0\xD6\xD8\xF6\xF8\xAA\xB5 %}", "{% $\\xC0\\xD6\\xD8\\xF6\\xF8\\xAA\\xB5 %}"},
      {"{% \xB2 \xD7\xF7 9 - %}", "{% ?\\xB2@4 ?\\xD7@6 ?\\xF7@7 ?9@9 ?-@11 %}"},
      {"{%}", "{% ?}@3"},
      {"{% a", "{% $a"},
      {"{% %", "{% ?%@4"},
      {"{% {", "{% ?{@4"},
      {"x{", "\"x{\""},
      {"a\"\\", "\"a\\\"\\\\\""},
  };
  for (const DumpCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.source));
    EXPECT_EQ(internal::dump(internal::lex(c.source)), c.want);
  }
}

TEST(LteLexTest, DisplayTexts) {
  const auto tokens = internal::lex("{% if ! na\xFFme else endif @ %}text");
  std::string shown;
  for (const internal::Token& token : tokens) shown += internal::describe(token) + "|";
  EXPECT_EQ(shown,
            "{%|if|!|na\xEF\xBF\xBDme (variable)|else|endif|invalid token @ at 26|%}|(text)|");
}

TEST(LteParseTest, NodeDumps) {
  const DumpCase cases[] = {
      {"", ""},
      {"a{% b %}c", "\"a\" $b \"c\""},
      {"{% %}{% b c %}", "$b $c"},
      {"{% if !a %}x{% else %}{% endif %}", "if(!a){\"x\"}else{}"},
      {"{% if a b %}{% endif %}", "if(a){$b}"},
      {"{% if a %}{% endif %}", "if(a){}"},
      {"{% if a %}{% if !b %}x{% else %}y{% endif %}{% endif %}z",
       "if(a){if(!b){\"x\"}else{\"y\"}} \"z\""},
      {"{% if a %}x{% else %}{% if b %}y{% endif %}{% endif %}", "if(a){\"x\"}else{if(b){\"y\"}}"},
      // Tags are skipped, not paired.
      {"{% if a x endif %}", "if(a){$x}"},
      {"a{% endif %}b", "\"a\""},
      {"a!b", "\"a!b\""},
      {"a%}!b", "\"a%}!b\""},
      {"{%a%}!b", "$a"},
  };
  for (const DumpCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.source));
    const auto tokens = internal::lex(c.source);
    const auto nodes = internal::parse(tokens);
    ASSERT_TRUE(nodes.has_value()) << nodes.error().to_string();
    EXPECT_EQ(internal::dump(*nodes), c.want);
  }
}

}  // namespace
}  // namespace kodra::lte
