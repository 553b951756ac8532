#include "base/windows_console_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/windows_text.h"

namespace kodra::windows {
namespace {

// A console without virtual-terminal processing, as the legacy console behaves: it prints
// an escape character as it is, and wraps as soon as the last column of a row is written.
class SimulatedConsole final : public LegacyConsole {
 public:
  SimulatedConsole(int width, int height, std::uint16_t attributes = 0x07)
      : width_(width),
        height_(height),
        attributes_(attributes),
        text_(height, std::u16string(width, u' ')),
        colors_(height, std::vector<std::uint16_t>(width, attributes)) {}

  std::optional<ConsoleState> state() override {
    return ConsoleState{width_, height_, x_, y_, attributes_};
  }
  std::uint32_t write(std::u16string_view text) override {
    for (char16_t c : text) {
      if (c == u'\r') {
        x_ = 0;
      } else if (c == u'\n') {
        x_ = 0;
        next_row();
      } else {
        text_[y_][x_] = c;
        colors_[y_][x_] = attributes_;
        if (++x_ == width_) {
          x_ = 0;
          next_row();
        }
      }
    }
    return 0;
  }
  void move_cursor(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  void blank(int x, int y, long cells, std::uint16_t attributes) override {
    for (; cells > 0 && y < height_; --cells) {
      text_[y][x] = u' ';
      colors_[y][x] = attributes;
      if (++x == width_) x = 0, ++y;
    }
  }
  void set_attributes(std::uint16_t attributes) override { attributes_ = attributes; }
  void show_cursor(bool visible) override { cursor_visible_ = visible; }

  // The rows as UTF-8, trailing blanks cut.
  std::vector<std::string> screen() const {
    std::vector<std::string> rows;
    for (const std::u16string& row : text_) {
      rows.push_back(to_utf8(std::u16string_view(row).substr(0, row.find_last_not_of(u' ') + 1)));
    }
    return rows;
  }
  std::uint16_t color_at(int x, int y) const { return colors_[y][x]; }
  std::pair<int, int> cursor() const { return {x_, y_}; }
  bool cursor_visible() const { return cursor_visible_; }
  std::uint16_t attributes() const { return attributes_; }

 private:
  void next_row() {
    if (++y_ < height_) return;
    text_.erase(text_.begin());
    text_.emplace_back(width_, u' ');
    colors_.erase(colors_.begin());
    colors_.emplace_back(width_, attributes_);
    y_ = height_ - 1;
  }

  int width_, height_;
  int x_ = 0, y_ = 0;
  std::uint16_t attributes_;
  bool cursor_visible_ = true;
  std::vector<std::u16string> text_;
  std::vector<std::vector<std::uint16_t>> colors_;
};

using Screen = std::vector<std::string>;

TEST(WindowsConsoleWriterTest, ColoursBecomeAttributesOnTheConsolesBackground) {
  // White on blue, as a console may be set up.
  SimulatedConsole console(40, 2, 0x17);
  ConsoleWithoutVt writer;
  ASSERT_EQ(writer.write("\x1b[1m\x1b[31merror\x1b[0m: \x1b[33m?\x1b[0m \x1b[38;5;8m\xE2\x80\xBA"
                         "\x1b[0m \x1b[36mcyan\x1b[0m \x1b[1mbold\x1b[0m",
                         console),
            0u);
  EXPECT_EQ(console.screen(), (Screen{"error: ? › cyan bold", ""}));
  const struct {
    int x;
    std::uint16_t attributes;
  } cells[] = {
      {0, 0x1C},   // bold red: intensity
      {5, 0x17},   // after the reset, the console's own
      {7, 0x16},   // yellow
      {9, 0x18},   // bright black
      {11, 0x13},  // cyan
      {16, 0x1F},  // bold in the console's own colour
  };
  for (const auto& cell : cells) EXPECT_EQ(console.color_at(cell.x, 0), cell.attributes) << cell.x;
  EXPECT_EQ(console.attributes(), 0x17);
}

// The frames of a selection as the prompts draw them: hidden cursor, three lines, the cursor
// on the first; then the highlight moved; then the answer in one line, the cursor below it.
TEST(WindowsConsoleWriterTest, APromptRedrawsInPlace) {
  SimulatedConsole console(30, 6);
  ConsoleWithoutVt writer;
  ASSERT_EQ(writer.write("before\r\n", console), 0u);
  ASSERT_EQ(writer.write("\x1b[?25l? Pick \xE2\x80\xBA\r\n\x1b[32m\xE2\x9D\xAF\x1b[0m one\r\n  two"
                         "\x1b[2A\r\x1b[8C",
                         console),
            0u);
  EXPECT_FALSE(console.cursor_visible());
  EXPECT_EQ(console.screen(), (Screen{"before", "? Pick ›", "❯ one", "  two", "", ""}));
  EXPECT_EQ(console.cursor(), std::make_pair(8, 1));
  ASSERT_EQ(writer.write("\r\x1b[J? Pick \xE2\x80\xBA\r\n  one\r\n\x1b[32m\xE2\x9D\xAF\x1b[0m two"
                         "\x1b[2A\r\x1b[8C",
                         console),
            0u);
  EXPECT_EQ(console.screen(), (Screen{"before", "? Pick ›", "  one", "❯ two", "", ""}));
  ASSERT_EQ(writer.write("\x1b[?25h\r\x1b[J\xE2\x9C\x94 Pick \xC2\xB7 two\r\x1b[12C\r\n",
                         console),
            0u);
  EXPECT_EQ(console.screen(), (Screen{"before", "✔ Pick · two", "", "", "", ""}));
  EXPECT_EQ(console.cursor(), std::make_pair(0, 2));
  EXPECT_TRUE(console.cursor_visible());
}

// A line as wide as the console: a terminal keeps the cursor on the last column until the
// next character, and the prompts count rows so; the console would already stand below.
TEST(WindowsConsoleWriterTest, ARowFilledToItsEndKeepsTheCursorOnIt) {
  const struct {
    const char* what;
    int top;  // where the frame starts: with room below, or on the last row
    int row;  // where it stands after the row filled
    Screen after;
  } cases[] = {
      {"room below", 0, 0, {"012345678", "", ""}},
      // The console has scrolled by a row where a terminal would not: the frame, whole,
      // stands one row higher.
      {"on the last row", 2, 1, {"", "012345678", ""}},
  };
  for (const auto& c : cases) {
    SimulatedConsole console(10, 3);
    ConsoleWithoutVt writer;
    console.move_cursor(0, c.top);
    // The typed text fills the row; the cursor stands after it, at its last column.
    ASSERT_EQ(writer.write("0123456789\r\x1b[9C", console), 0u);
    EXPECT_EQ(console.cursor(), std::make_pair(9, c.row)) << c.what;
    // A character erased: the frame is redrawn from its row's start.
    ASSERT_EQ(writer.write("\r\x1b[J012345678\r\x1b[9C", console), 0u);
    EXPECT_EQ(console.screen(), c.after) << c.what;
    EXPECT_EQ(console.cursor(), std::make_pair(9, c.row)) << c.what;
  }
}

TEST(WindowsConsoleWriterTest, LinesLongerThanARowWrapAndCountAsTwo) {
  SimulatedConsole console(10, 3);
  ConsoleWithoutVt writer;
  // Twelve characters take two rows; the cursor after them, on the second.
  ASSERT_EQ(writer.write("0123456789AB\r\x1b[2C", console), 0u);
  ASSERT_EQ(writer.write("\x1b[1A\r\x1b[Jshort\r\x1b[5C", console), 0u);
  EXPECT_EQ(console.screen(), (Screen{"short", "", ""}));
  EXPECT_EQ(console.cursor(), std::make_pair(5, 0));
  // And a character after a full row goes on the next, as on a terminal.
  ASSERT_EQ(writer.write("\r\x1b[J0123456789", console), 0u);
  ASSERT_EQ(writer.write("X", console), 0u);
  EXPECT_EQ(console.screen(), (Screen{"0123456789", "X", ""}));
}

TEST(WindowsConsoleWriterTest, SequencesSplitAcrossWritesAndForeignOnesLeaveNoTrace) {
  SimulatedConsole console(20, 1);
  ConsoleWithoutVt writer;
  ASSERT_EQ(writer.write("\x1b[3", console), 0u);
  ASSERT_EQ(writer.write("1mred\x1b[0m \x1b[5n\x1b[2Jx\x1b" "c", console), 0u);
  EXPECT_EQ(console.screen(), (Screen{"red x"}));
  EXPECT_EQ(console.color_at(0, 0), 0x04);
  EXPECT_EQ(console.color_at(4, 0), 0x07);
}

TEST(WindowsConsoleWriterTest, RestorePutsBackTheConsolesAttributesAndCursor) {
  SimulatedConsole console(20, 1, 0x1E);
  ConsoleWithoutVt writer;
  ASSERT_EQ(writer.write("\x1b[?25l\x1b[31mhalf a frame", console), 0u);
  writer.restore(console);
  EXPECT_EQ(console.attributes(), 0x1E);
  EXPECT_TRUE(console.cursor_visible());
}

}  // namespace
}  // namespace kodra::windows
