/*
 * Compares the report byte for byte, colour sequences included. The formatting tests use hand-made
 * rows, while the later tests run the detection over fake tools and collect the sink's text in a
 * string. The escape sequences are spelled out here instead of taken from the palette, so a
 * changed palette value makes these tests fail.
 */
#include "deps/report.h"

#include <gtest/gtest.h>

#include "testing/probe_runner_testing.h"

namespace kodra {
namespace {

const std::string kYellow = "\x1b[33m";
const std::string kReset = "\x1b[0m";
const std::string kBlueBold = "\x1b[34m\x1b[1m";
const std::string kHeading =
    "\n\nYour system is \x1b[33mmissing dependencies\x1b[0m"
    " (or they do not exist in \x1b[33m$PATH\x1b[0m):\n";

// The count is in pieces, not bytes, so it equals the number of columns when the piece is one
// frame character.
std::string line(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// The formatter reads just the name and the instruction, so the probe and the last value have no
// effect on the expected tables.
Dependency row(std::string_view name, std::string instruction) {
  return Dependency{name, std::move(instruction), [] { return false; }, false};
}

// The empty braces become an empty span, which returns before the heading is built.
TEST(FormatMissingDependenciesTest, NothingMissingPrintsNothing) {
  EXPECT_EQ(format_missing_dependencies({}), "");
}

TEST(FormatMissingDependenciesTest, OneRowHasNoSeparator) {
  const Dependency rows[] = {row("Bun", "Visit " + kBlueBold + "https://bun.sh" + kReset)};
  EXPECT_EQ(format_missing_dependencies(rows), kHeading +
                                                   "╭─────┬──────────────────────╮\n"
                                                   "│ " +
                                                   kYellow + "Bun" + kReset + " │ Visit " +
                                                   kBlueBold + "https://bun.sh" + kReset +
                                                   " │\n"
                                                   "╰─────┴──────────────────────╯\n"
                                                   "\n");
}

// The first row is the shorter one in both columns. "Trunk" has 5 columns and needs 8 spaces to
// reach 13; its instruction has 34 without colours and needs 12 to reach 46. Padding by the raw
// byte count would go wrong wherever rows carry different amounts of colour.
TEST(FormatMissingDependenciesTest, PadsNamesAndStrippedInstructions) {
  const std::string trunk = "Run `" + kBlueBold + "cargo install trunk --locked" + kReset + "`";
  const std::string wasm =
      "Run `" + kBlueBold + "rustup target add wasm32-unknown-unknown" + kReset + "`";
  const Dependency rows[] = {row("Trunk", trunk), row("wasm32 target", wasm)};
  // Widths 13 and 46: the borders are 15 and 48 wide.
  EXPECT_EQ(format_missing_dependencies(rows),
            kHeading +                                                     //
                "╭" + line("─", 15) + "┬" + line("─", 48) + "╮\n" +        //
                "│ " + kYellow + "Trunk" + kReset + std::string(8, ' ') +  //
                " │ " + trunk + std::string(12, ' ') + " │\n" +            //
                "├" + line("─", 15) + "┼" + line("─", 48) + "┤\n" +        //
                "│ " + kYellow + "wasm32 target" + kReset + " │ " + wasm + " │\n" + "╰" +
                line("─", 15) + "┴" + line("─", 48) + "╯\n" +  //
                "\n");
}

// The widest name is in the second row and the widest instruction in the third, so the widths must
// come from all rows before the first border is written. Widths 2 and 3 give borders of 4 and 5
// dashes, and three rows give two separators.
TEST(FormatMissingDependenciesTest, SeparatesEveryLaterRow) {
  const Dependency rows[] = {row("a", "1"), row("bb", "22"), row("c", "333")};
  EXPECT_EQ(format_missing_dependencies(rows), kHeading +
                                                   "╭────┬─────╮\n"
                                                   "│ " +
                                                   kYellow + "a" + kReset +
                                                   "  │ 1   │\n"
                                                   "├────┼─────┤\n"
                                                   "│ " +
                                                   kYellow + "bb" + kReset +
                                                   " │ 22  │\n"
                                                   "├────┼─────┤\n"
                                                   "│ " +
                                                   kYellow + "c" + kReset +
                                                   "  │ 333 │\n"
                                                   "╰────┴─────╯\n"
                                                   "\n");
}

// Each case pairs a framework version with a CLI of a different major version, so the CLI row is
// expected although a CLI is there: 1.6.0 does not satisfy '^2.0.0', and 2.1.0 does not satisfy
// '^1.0.0'.
TEST(ReportMissingDependenciesTest, WritesTheDetectedRowsAndAnswersWhetherAnyIsMissing) {
  struct Case {
    FrameworkVersion version;
    std::string cli_version;
    std::string page;
  };
  const Case cases[] = {
      {FrameworkVersion::kV2, "1.6.0", "https://kodra.app/docs/prerequisites/#linux"},
      {FrameworkVersion::kV1, "2.1.0", "https://kodra.app/v1/docs/prerequisites/#linux"},
  };
  for (const Case& c : cases) {
    testing::FakeTools tools;
    tools.add_everything(c.cli_version);
    // Set after add_everything, and for this one tool alone; it brings the "webkit2gtk & rsvg2"
    // row into the expected table.
    tools.add("pkg-config", {1, ""});
    SystemProbeRunner runner = probe_runner(tools);
    std::string out;
    // The sink appends instead of assigning, so text written twice would show up as a longer
    // result.
    EXPECT_TRUE(report_missing_dependencies(
        PackageManager::kCargo, Template::kVanilla, c.version,
        [&out](std::string_view text) { out += text; }, runner, HostSystem::kLinux));
    const std::string cli = "Run `" + kBlueBold + "cargo install kodra-cli --version '^" +
                            std::string(c.version.number()) + ".0.0' --locked" + kReset + "`";
    const std::string page = "Visit " + kBlueBold + c.page + kReset;
    // The command (57 columns) is the widest instruction under either version; the page
    // differs in length, and only its padding follows.
    const std::size_t page_width = 6 + c.page.size();
    // The 6 is the length of "Visit ". An ASSERT ends the test here, before the width is used in
    // the subtraction 57 - page_width below, which leaves 8 spaces for a page of 49 columns and 5
    // for one of 52.
    ASSERT_EQ(page_width, c.version == FrameworkVersion::kV2 ? 49u : 52u);
    // The name column is set by "webkit2gtk & rsvg2" with 18 columns, hence borders of 20 dashes
    // and 9 spaces after "Kodra CLI".
    EXPECT_EQ(out, kHeading +                                                           //
                       "╭" + line("─", 20) + "┬" + line("─", 59) + "╮\n" +              //
                       "│ " + kYellow + "Kodra CLI" + kReset + std::string(9, ' ') +    //
                       " │ " + cli + " │\n" +                                           //
                       "├" + line("─", 20) + "┼" + line("─", 59) + "┤\n" +              //
                       "│ " + kYellow + "webkit2gtk & rsvg2" + kReset + " │ " + page +  //
                       std::string(57 - page_width, ' ') + " │\n" +                     //
                       "╰" + line("─", 20) + "┴" + line("─", 59) + "╯\n" + "\n")
        << c.version.number();
  }
}

// With every tool present the function returns before it formats anything, so not even the heading
// reaches the sink.
TEST(ReportMissingDependenciesTest, NothingMissingWritesNothing) {
  testing::FakeTools tools;
  tools.add_everything();
  SystemProbeRunner runner = probe_runner(tools);
  std::string out;
  EXPECT_FALSE(report_missing_dependencies(
      PackageManager::kNpm, Template::kReact, FrameworkVersion::kV2,
      [&out](std::string_view text) { out += text; }, runner, HostSystem::kLinux));
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace kodra
