/*
 * Compares the theme's finished strings byte for byte, from whole question lines down to single
 * styled pieces. Each test walks a table and checks its rows both with and without colours, so a
 * change of a glyph, a space or a sequence shows up in the row concerned. The themes are made with
 * an explicit flag, which keeps the results independent of the process's own colour decision.
 */
#include "terminal/prompt_theme.h"

#include <gtest/gtest.h>

#include <functional>

namespace kodra {
namespace {

// One layout with both of its expected texts; the same call is made on a plain and on a coloured
// theme.
struct LayoutCase {
  const char* name;
  // The table's generic lambdas are instantiated for a const PromptTheme, so they can call only
  // its const operations.
  std::function<std::string(const PromptTheme&)> format;
  const char* plain;
  const char* colored;
};

TEST(PromptThemeTest, LayoutsWithAndWithoutColors) {
  const LayoutCase cases[] = {
      {"question line", [](auto& t) { return t.format_prompt("Pick one"); }, "? Pick one ›",
       "\x1b[33m?\x1b[0m \x1b[1mPick one\x1b[0m \x1b[38;5;8m›\x1b[0m"},
      {"question line, empty question", [](auto& t) { return t.format_prompt(""); }, "›",
       "\x1b[38;5;8m›\x1b[0m"},
      {"text question with default",
       [](auto& t) { return t.format_input_prompt("Project name", "kodra-app"); },
       "? Project name (kodra-app) › ",
       "\x1b[33m?\x1b[0m \x1b[1mProject name\x1b[0m \x1b[38;5;8m(kodra-app)\x1b[0m "
       "\x1b[38;5;8m›\x1b[0m "},
      {"text question without default",
       [](auto& t) { return t.format_input_prompt("Identifier", ""); }, "? Identifier › ",
       "\x1b[33m?\x1b[0m \x1b[1mIdentifier\x1b[0m \x1b[38;5;8m›\x1b[0m "},
      {"text question, empty question", [](auto& t) { return t.format_input_prompt("", "x"); },
       "(x) › ", "\x1b[38;5;8m(x)\x1b[0m \x1b[38;5;8m›\x1b[0m "},
      {"answered", [](auto& t) { return t.format_answered("Project name", "my-app"); },
       "✔ Project name · my-app",
       "\x1b[32m✔\x1b[0m \x1b[1mProject name\x1b[0m \x1b[38;5;8m·\x1b[0m \x1b[32mmy-app\x1b[0m"},
      {"answered, empty question", [](auto& t) { return t.format_answered("", "a"); }, "· a",
       "\x1b[38;5;8m·\x1b[0m \x1b[32ma\x1b[0m"},
      {"confirmation with default no",
       [](auto& t) { return t.format_confirm_prompt("Continue?", false); },
       "? Continue? (y/n) › no",
       "\x1b[33m?\x1b[0m \x1b[1mContinue?\x1b[0m \x1b[38;5;8m(y/n)\x1b[0m \x1b[38;5;8m›\x1b[0m "
       "\x1b[36mno\x1b[0m"},
      {"confirmation with default yes",
       [](auto& t) { return t.format_confirm_prompt("Continue?", true); },
       "? Continue? (y/n) › yes",
       "\x1b[33m?\x1b[0m \x1b[1mContinue?\x1b[0m \x1b[38;5;8m(y/n)\x1b[0m \x1b[38;5;8m›\x1b[0m "
       "\x1b[36myes\x1b[0m"},
      {"confirmation without default",
       [](auto& t) { return t.format_confirm_prompt("Continue?", std::nullopt); },
       "? Continue? (y/n) ›",
       "\x1b[33m?\x1b[0m \x1b[1mContinue?\x1b[0m \x1b[38;5;8m(y/n)\x1b[0m \x1b[38;5;8m›\x1b[0m"},
      {"answered confirmation",
       [](auto& t) { return t.format_confirm_answered("Continue?", true); }, "✔ Continue? · yes",
       "\x1b[32m✔\x1b[0m \x1b[1mContinue?\x1b[0m \x1b[38;5;8m·\x1b[0m \x1b[32myes\x1b[0m"},
      {"confirmation not answered",
       [](auto& t) { return t.format_confirm_answered("Continue?", std::nullopt); },
       "✔ Continue? ·", "\x1b[32m✔\x1b[0m \x1b[1mContinue?\x1b[0m \x1b[38;5;8m·\x1b[0m"},
      {"validation message", [](auto& t) { return t.format_error("Invalid name"); },
       "✘ Invalid name", "\x1b[31m✘\x1b[0m \x1b[31mInvalid name\x1b[0m"},
  };
  // The row's name goes into the failure message, as the loop gives the same source position for
  // all rows.
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(c.format(PromptTheme(false)), c.plain) << c.name;
    EXPECT_EQ(c.format(PromptTheme(true)), c.colored) << c.name;
  }
}

TEST(PromptThemeTest, ListEntriesSplitAtTheFirstDash) {
  // Only the dash itself is dropped, so the spaces around it in "Vue - (" leave two in a row.
  // "a-b-c" shows that later dashes stay, and "-x" that an inactive entry can be left with nothing
  // but its prefix. Inactive rows expect the same text in both columns because their prefix and
  // text have the default style.
  struct {
    const char* text;
    bool active;
    const char* plain;
    const char* colored;
  } cases[] = {
      {"Vue - (https://vuejs.org/)", true, "❯ Vue  (https://vuejs.org/)",
       "\x1b[32m❯\x1b[0m \x1b[36mVue \x1b[0m\x1b[38;5;8m (https://vuejs.org/)\x1b[0m"},
      {"Vue - (https://vuejs.org/)", false, "  Vue ", "  Vue "},
      {"a-b-c", true, "❯ ab-c", "\x1b[32m❯\x1b[0m \x1b[36ma\x1b[0m\x1b[38;5;8mb-c\x1b[0m"},
      {"a-b-c", false, "  a", "  a"},
      {"pnpm", true, "❯ pnpm", "\x1b[32m❯\x1b[0m \x1b[36mpnpm\x1b[0m"},
      {"pnpm", false, "  pnpm", "  pnpm"},
      {"-x", false, "  ", "  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PromptTheme(false).format_item(c.text, c.active), c.plain) << c.text << c.active;
    EXPECT_EQ(PromptTheme(true).format_item(c.text, c.active), c.colored) << c.text << c.active;
  }
}

// Covers the two ways of numbering colours: kMagenta (5) gives 30 + 5 = 35, and bright kWhite (7)
// gives 7 + 8 = 15 in the 256-colour form.
TEST(PromptThemeTest, StyledPieces) {
  using C = Style::Color;
  struct {
    // The braces fill colour, bright and bold in that order, so {kNone, false, true} is bold alone
    // and {} is unstyled.
    Style style;
    const char* expected;
  } cases[] = {
      {{C::kYellow}, "\x1b[33mx\x1b[0m"},
      {{C::kMagenta, false, true}, "\x1b[35m\x1b[1mx\x1b[0m"},
      {{C::kBlack, true}, "\x1b[38;5;8mx\x1b[0m"},
      {{C::kWhite, true, true}, "\x1b[38;5;15m\x1b[1mx\x1b[0m"},
      {{C::kNone, false, true}, "\x1b[1mx\x1b[0m"},
      {{}, "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.style.paint("x", true), c.expected);
    // Without colours even bold is left out, so each row must give the bare text.
    EXPECT_EQ(c.style.paint("x", false), "x");
  }
}

}  // namespace
}  // namespace kodra
