#include "terminal/text_input.h"

#include <gtest/gtest.h>

#include "testing/prompt_machine_testing.h"

namespace kodra {
namespace {

TextInput make_input(std::string default_value = "kodra-app", TextValidator validator = {}) {
  return TextInput(PromptTheme(false), "Project name", std::move(default_value),
                   std::move(validator));
}

TEST(TextInputTest, Editing) {
  struct {
    const char* keys;
    const char* text;
    std::size_t cursor;
  } cases[] = {
      {"abc", "abc", 3},
      {"abc\x7f", "ab", 2},
      {"abc\x1b[D\x1b[D\x7f", "bc", 0},
      {"abc\x1b[D\x1b[D\x1b[3~", "ac", 1},
      {"abc\x1b[3~", "abc", 3},           // Delete at the end
      {"\x7f\x1b[D", "", 0},              // nothing to remove or pass
      {"abc\x01X\x05Y", "XabcY", 5},      // Ctrl-A, Ctrl-E
      {"abc\x1b[HX\x1b[FY", "XabcY", 5},  // Home, End
      {"abc\x1bOHX\x1b[4~Y", "XabcY", 5},
      {"héllo\x1b[D\x1b[D\x1b[D\x7f", "hllo", 1},  // é is one step
      {"a€😀b\x1b[D\x1b[D\x7f", "a😀b", 1},
      {"日本\x1b[D\x1b[3~", "日", 3},
      {"a\x02\x1b\x09\x1b[2~b", "ab", 2},  // control keys and unknown sequences insert nothing
      {"a\xff\xe2"
       "b",
       "ab", 2},                                    // invalid UTF-8 is dropped
      {"one two\x1b[D\x1b[D\x15", "wo", 0},         // Ctrl-U clears to the start only
      {"one two three\x17", "one two ", 8},         // Ctrl-W
      {"one two   \x17", "one ", 4},                // ... after the spaces before the cursor
      {"one two\x1b[D\x1b[D\x1b[D\x17", "two", 0},  // the spaces before the cursor, then "one"
      {"\x17", "", 0},
      {"one two\x1b[D\x1b[D\x1b[D\x1b[D\x17", " two", 0},
  };
  for (const auto& c : cases) {
    TextInput input = make_input();
    EXPECT_FALSE(type_keys(input, c.keys)) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(testing::TextInputPeer::text(input), c.text) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(testing::TextInputPeer::cursor(input), c.cursor) << ::testing::PrintToString(c.keys);
  }
}

TEST(TextInputTest, AnswerIsTrimmedOrTheDefault) {
  struct {
    const char* keys;
    const char* default_value;
    const char* answer;
  } cases[] = {
      {"my-app\r", "kodra-app", "my-app"},
      {"  my app \t\r", "kodra-app", "my app"},
      {"\r", "kodra-app", "kodra-app"},
      {"   \r", "kodra-app", "kodra-app"},
      {"\xe3\x80\x80x\xc2\xa0\r", "d", "x"},  // ideographic space and no-break space
      {"\r", "", ""},
      {"a\x7f\r", "dflt", "dflt"},
  };
  for (const auto& c : cases) {
    TextInput input = make_input(c.default_value);
    EXPECT_TRUE(type_keys(input, c.keys)) << c.keys;
    EXPECT_EQ(input.answer(), c.answer) << c.keys;
  }
}

TEST(TextInputTest, ValidatorJudgesTypedTextAndDefault) {
  std::vector<std::string> judged;
  auto validator = [&](std::string_view value) -> Status {
    judged.emplace_back(value);
    if (value.find(' ') != std::string_view::npos) return fail("no spaces");
    return {};
  };
  TextInput input = make_input("bad default", validator);
  tty::WindowSize size{80, 24};

  EXPECT_FALSE(type_keys(input, "\r"));  // the default is judged too
  EXPECT_EQ(input.frame(size).lines,
            (std::vector<std::string>{"? Project name (bad default) › ", "✘ no spaces"}));
  EXPECT_FALSE(type_keys(input, " a b \r"));
  EXPECT_EQ(input.frame(size).lines.size(), 2u);
  EXPECT_EQ(input.frame(size).lines[0], "? Project name (bad default) ›  a b ");
  EXPECT_TRUE(type_keys(input, "\x15ok\r"));
  EXPECT_EQ(input.answer(), "ok");
  EXPECT_EQ(judged, (std::vector<std::string>{"bad default", "a b", "ok"}));
  Frame done = input.frame(size);
  EXPECT_EQ(done.lines, std::vector<std::string>{"✔ Project name · ok"});
  EXPECT_TRUE(done.cursor_visible);
}

TEST(TextInputTest, FrameShowsPromptTextAndCursor) {
  TextInput input = make_input();
  type_keys(input, "ab€\x1b[D");
  Frame frame = input.frame({80, 24});
  EXPECT_EQ(frame.lines, std::vector<std::string>{"? Project name (kodra-app) › ab€"});
  EXPECT_EQ(frame.cursor_line, 0u);
  EXPECT_EQ(frame.cursor_column, 31u);  // 29 cells of prompt, then "ab"
  EXPECT_TRUE(frame.cursor_visible);
}

TEST(TextInputTest, LongTextScrollsSideways) {
  TextInput input(PromptTheme(false), "Q", "", {});  // "? Q › " is 6 cells wide
  std::string typed;
  for (int i = 0; i < 30; ++i) typed += static_cast<char>('a' + i % 26);
  type_keys(input, typed);
  tty::WindowSize narrow{20, 24};  // room for 13 cells of text, the last column kept free

  Frame at_end = input.frame(narrow);
  EXPECT_EQ(at_end.lines[0], "? Q › rstuvwxyzabcd");
  EXPECT_EQ(at_end.cursor_column, 19u);

  type_keys(input, "\x1b[H");
  Frame at_start = input.frame(narrow);
  EXPECT_EQ(at_start.lines[0], "? Q › abcdefghijklm");
  EXPECT_EQ(at_start.cursor_column, 6u);

  // Wide characters never stand half outside.
  TextInput wide(PromptTheme(false), "Q", "", {});
  type_keys(wide, "日本語日本語日本語");
  Frame frame = wide.frame(narrow);
  EXPECT_EQ(frame.lines[0], "? Q › 日本語日本語");  // 12 cells
  EXPECT_EQ(frame.cursor_column, 18u);

  // A very long line is fine and keeps every character.
  TextInput huge(PromptTheme(false), "Q", "", {});
  std::string many(100000, 'x');
  EXPECT_TRUE(type_keys(huge, many + "\r"));
  EXPECT_EQ(huge.answer(), many);
}

}  // namespace
}  // namespace kodra
