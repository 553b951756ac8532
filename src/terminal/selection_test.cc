/*
 * Feeds typed bytes to a list question and checks the cursor index and the frames, with no
 * terminal involved. type_keys decodes the bytes and reports whether the machine is done, so the
 * tests can tell moving from choosing. Frames are compared line by line in a theme without
 * colours.
 */
#include "terminal/selection.h"

#include <gtest/gtest.h>

#include "testing/prompt_machine_testing.h"

namespace kodra {
namespace {

Selection make_selection(std::vector<std::string> items = {"one", "two", "three"}) {
  return Selection(PromptTheme(false), "Pick", std::move(items));
}

TEST(SelectionTest, Moving) {
  // With three entries the third "j" wraps to 0. Both forms of the arrow sequence, ESC "[B" and
  // ESC "OB", must count as Down, and the last row checks that a letter, a space and Backspace
  // leave the cursor alone.
  struct {
    const char* keys;
    std::size_t cursor;
  } cases[] = {
      {"", 0},        {"\x1b[B", 1}, {"jj", 2},           {"jjj", 0},  // wraps at the end
      {"\x1b[A", 2},                                                   // and at the start
      {"k", 2},       {"jk", 0},     {"\x1bOB\x1bOB", 2}, {"\x1b[F", 2}, {"\x1b[F\x1b[H", 0},
      {"j\x1bq", 1},  // Escape and "q" stay in the list
      {"jx \x7f", 1},
  };
  for (const auto& c : cases) {
    Selection selection = make_selection();
    // No row contains Enter, so the machine must still be waiting for a choice.
    EXPECT_FALSE(type_keys(selection, c.keys)) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(selection.cursor(), c.cursor) << ::testing::PrintToString(c.keys);
  }
}

TEST(SelectionTest, FramesWhileChoosingAndAfter) {
  Selection selection =
      make_selection({"Vanilla", "Vue - (https://vuejs.org/)", "Svelte - (https://svelte.dev/)"});
  tty::WindowSize size{80, 24};
  type_keys(selection, "j");
  Frame frame = selection.frame(size);
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"? Pick ›", "  Vanilla",
                                                   "❯ Vue  (https://vuejs.org/)", "  Svelte "}));
  EXPECT_FALSE(frame.cursor_visible);

  EXPECT_TRUE(type_keys(selection, "\r"));
  EXPECT_EQ(selection.cursor(), 1u);
  Frame done = selection.frame(size);
  // The answered line repeats the entry in full, dash included; only the list view splits it.
  EXPECT_EQ(done.lines, std::vector<std::string>{"✔ Pick · Vue - (https://vuejs.org/)"});
  EXPECT_TRUE(done.cursor_visible);
}

TEST(SelectionTest, TallListsArePaged) {
  std::vector<std::string> items;
  for (int i = 0; i < 10; ++i) items.push_back("item" + std::to_string(i));
  Selection selection = make_selection(items);
  tty::WindowSize short_terminal{80, 5};  // the question and four entries

  // Drops the question line so that the entries can be compared alone.
  auto shown = [&] {
    std::vector<std::string> lines = selection.frame(short_terminal).lines;
    return std::vector<std::string>(lines.begin() + 1, lines.end());
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"❯ item0", "  item1", "  item2", "  item3"}));
  // Five rows leave a page of four, so moving from 0 to 4 turns to the next page: 4 / 4 * 4 = 4.
  type_keys(selection, "jjjj");
  EXPECT_EQ(shown(), (std::vector<std::string>{"❯ item4", "  item5", "  item6", "  item7"}));
  // The last page starts at 9 / 4 * 4 = 8 and holds just the two entries left.
  type_keys(selection, "\x1b[F");
  EXPECT_EQ(shown(), (std::vector<std::string>{"  item8", "❯ item9"}));
  type_keys(selection, "j");  // wraps to the first page
  EXPECT_EQ(shown()[0], "❯ item0");

  // A terminal of one row still shows the entry under the cursor.
  EXPECT_EQ(selection.frame({80, 1}).lines, (std::vector<std::string>{"? Pick ›", "❯ item0"}));
}

}  // namespace
}  // namespace kodra
