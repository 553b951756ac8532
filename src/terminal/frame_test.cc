#include "terminal/frame.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(FrameWriterTest, RedrawsInPlace) {
  FrameWriter writer;
  Frame first{{"? Q › ab", "✘ bad"}, 0, 8, true};
  EXPECT_EQ(writer.draw(first, 80), "? Q › ab\r\n✘ bad\x1b[1A\r\x1b[8C");
  Frame second{{"? Q › abc"}, 0, 9, true};
  EXPECT_EQ(writer.draw(second, 80), "\r\x1b[J? Q › abc\r\x1b[9C");
  EXPECT_EQ(writer.finish({{"✔ Q · abc"}, 0, 9, true}, 80), "\r\x1b[J✔ Q · abc\r\x1b[9C\r\n");
}

TEST(FrameWriterTest, HidesTheCursorAndShowsItAgain) {
  FrameWriter writer;
  Frame list{{"? Pick ›", "❯ a", "  b"}, 0, 0, false};
  EXPECT_EQ(writer.draw(list, 80), "\x1b[?25l? Pick ›\r\n❯ a\r\n  b\x1b[2A\r");
  EXPECT_EQ(writer.draw(list, 80), "\r\x1b[J? Pick ›\r\n❯ a\r\n  b\x1b[2A\r");
  EXPECT_EQ(writer.abandon(), "\x1b[2B\r\n\x1b[?25h");
  EXPECT_EQ(writer.abandon(), "");
}

TEST(FrameWriterTest, WrappedLinesAndColourSequences) {
  FrameWriter writer;
  // 25 cells on a terminal 10 wide take three rows; colour sequences take none.
  std::string long_line = "\x1b[33m" + std::string(25, 'x') + "\x1b[0m";
  EXPECT_EQ(writer.draw({{long_line, "end"}, 0, 12, true}, 10),
            long_line + "\r\nend\x1b[2A\r\x1b[2C");
  EXPECT_EQ(writer.draw({{"a"}, 0, 1, true}, 10), "\x1b[1A\r\x1b[Ja\r\x1b[1C");
  // A cursor just past a full row stays on the last column of that row.
  FrameWriter full;
  EXPECT_EQ(full.draw({{std::string(10, 'y')}, 0, 10, true}, 10),
            std::string(10, 'y') + "\r\x1b[9C");
}

}  // namespace
}  // namespace kodra
