#include "deps/strip_colors.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(StripColorsTest, RemovesThePaletteSequencesOnly) {
  struct Case {
    std::string_view input, stripped;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\x1b[34m\x1b[1mhttps://x\x1b[0m", "https://x"},
      {"\x1b[30ma\x1b[31mb\x1b[32mc\x1b[33md\x1b[34me\x1b[37mf", "abcdef"},
      {"\x1b[0ma\x1b[1mb\x1b[3mc\x1b[2md\x1b[22me", "abcde"},
      {"\x1b[33m\x1b[33mtwice\x1b[33m", "twice"},
      // Other sequences stay: bright colours, 256 colours, the cursor, and a bare escape.
      {"\x1b[35mm\x1b[36mc\x1b[90mg", "\x1b[35mm\x1b[36mc\x1b[90mg"},
      {"\x1b[38;5;1mx\x1b[?25h\x1b", "\x1b[38;5;1mx\x1b[?25h\x1b"},
      {"\x1b[1;31mx", "\x1b[1;31mx"},
      // Passes run one sequence after the other, so one removed can complete another.
      {"\x1b[\x1b[1m2m", ""},
      // A later pass cannot complete an earlier one: "[3" + "[1m" + "0m" stays "[30m".
      {"\x1b[3\x1b[1m0m", "\x1b[30m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strip_colors(c.input), c.stripped) << ::testing::PrintToString(std::string(c.input));
  }
}

}  // namespace
}  // namespace kodra
