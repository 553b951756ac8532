/*
 * Tests the command-line builders by round trip: a line is built, split again by a small model of
 * its reader, and compared with the arguments that went in. `parse_like_msvcrt` models the started
 * program's C runtime, and `as_cmd_sees_it` models cmd.exe, which reads a batch line first. The
 * batch test chains the two, passing what cmd would run to the runtime's splitter. Other tests pin
 * the exact text of lines and the messages for input that is refused.
 */
#include "base/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kodra::windows {
namespace {

using namespace std::string_literals;
using Args = std::vector<std::string>;

// How the C runtime of the started program splits its command line: the program name up
// to the next quote (when quoted) or blank, then arguments by the MSVCRT rules.
Args parse_like_msvcrt(std::string_view line) {
  Args argv;
  std::size_t i = 0;
  std::string program;
  if (i < line.size() && line[i] == '"') {
    // Backslashes are ordinary characters here: the program name ends at the next quote, whatever
    // stands before it.
    for (++i; i < line.size() && line[i] != '"'; ++i) program += line[i];
    if (i < line.size()) ++i;
  } else {
    for (; i < line.size() && line[i] != ' ' && line[i] != '\t'; ++i) program += line[i];
  }
  argv.push_back(program);
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return argv;
    std::string arg;
    bool quoted = false;
    // A blank ends the argument only outside quotes; quotes may open and close in mid-argument.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < line.size() && line[i] == '"') {
        // Backslashes count in pairs only before a quote. Five of them and a quote give two
        // backslashes and, as one is left over, a literal quote.
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          // Two quotes in a row inside a quoted part stand for one literal quote, and quoting
          // stays on.
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        // With no quote after them, the backslashes stand for themselves.
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    // Pushed even when empty, which is how `""` becomes an empty argument.
    argv.push_back(arg);
  }
}

// Covers the blanks that separate, quotes, and backslashes before a quote, at the end, and at the
// end of an argument that needs quoting, where they would otherwise escape the closing quote. The
// batch test reuses the list without the entries that cmd.exe cannot be given.
const Args kAwkwardArguments = {
    "",
    "plain",
    "a b",
    " ",
    "\t",
    "tab\there",
    "new\nline",
    "v\vtab",
    "\"",
    "a\"b",
    "\"quoted\"",
    "end\\",
    "end\\\\",
    "a b\\",
    "a b\\\\",
    "\\\"",
    "a\\\\\"b c",
    "\\\\server\\share\\",
    "C:\\Program Files\\x\\",
    "\xC3\xA9 \xE2\x82\xAC",
    "%PATH%",
    "a&b|c<d>e^f",
    "''",
};

TEST(WindowsCommandLineTest, EveryArgumentComesBackAsGiven) {
  const Args args = kAwkwardArguments;
  Result<std::string> line = command_line("C:\\Program Files\\Kodra Tools\\tool.exe", args);
  ASSERT_TRUE(line.has_value()) << line.error().to_string();
  Args expected = {"C:\\Program Files\\Kodra Tools\\tool.exe"};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(parse_like_msvcrt(*line), expected) << *line;
  // One at a time too, so that no argument leans on its neighbours.
  for (const std::string& arg : args) {
    Result<std::string> alone = command_line("p", Args{arg});
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(parse_like_msvcrt(*alone), (Args{"p", arg})) << *alone;
  }
}

TEST(WindowsCommandLineTest, LinesAreWrittenOnlyAsLongAsTheyMustBe) {
  const struct {
    std::string program;
    Args args;
    std::string line;
  } cases[] = {
      {"C:\\Rust\\bin\\rustc.exe", {"-V"}, "\"C:\\Rust\\bin\\rustc.exe\" -V"},
      {"p", {"target", "list", "--installed"}, "\"p\" target list --installed"},
      {"p", {}, "\"p\""},
      {"p", {""}, "\"p\" \"\""},
      {"p", {"a b", "q\"x", "end\\"}, "\"p\" \"a b\" \"q\\\"x\" end\\"},
      {"p", {"dir\\ x\\"}, "\"p\" \"dir\\ x\\\\\""},
      {"p", {"a\\\\\"b"}, "\"p\" \"a\\\\\\\\\\\"b\""},
      {"p",
       {"-products", "*", "-requires", "Microsoft.VisualStudio.Component.VC.Tools.x86.x64"},
       "\"p\" -products * -requires Microsoft.VisualStudio.Component.VC.Tools.x86.x64"},
  };
  for (const auto& c : cases) {
    Result<std::string> line = command_line(c.program, c.args);
    ASSERT_TRUE(line.has_value()) << c.line;
    EXPECT_EQ(*line, c.line);
  }
}

TEST(WindowsCommandLineTest, WhatNoLineCanCarryIsRefused) {
  // The `s` suffix keeps the text after the NUL; a plain literal would be cut to "a" and accepted.
  EXPECT_EQ(command_line("p", Args{"a\0b"s}).error().message(),
            "a command line cannot hold a NUL byte");
  EXPECT_EQ(command_line("p\0q"s, Args{}).error().message(),
            "a command line cannot hold a NUL byte");
  EXPECT_EQ(command_line("C:\\a\"b.exe", Args{}).error().message(),
            "a program path cannot hold a double quote");
}

// What cmd.exe does with a batch line: after /c, /s takes off the first and the last quote
// and runs what is left, where a quote switches quoting on or off and the characters that
// join or redirect commands act only outside quotes.
struct CmdView {
  std::string command;     // what cmd runs
  bool unquoted_operator;  // one of & | < > ^ ( ) outside quotes
};

CmdView as_cmd_sees_it(std::string_view line) {
  const std::string_view marker = " /d /s /c ";
  const std::size_t at = line.find(marker);
  std::string rest(line.substr(at + marker.size()));
  // For `""C:\npm\kodra.cmd" -V"` this leaves `"C:\npm\kodra.cmd" -V`. The first and last quote of
  // the whole rest are the ones to go, not a matching pair.
  rest.erase(rest.find('"'), 1);
  rest.erase(rest.rfind('"'), 1);
  bool quoted = false;
  bool unquoted_operator = false;
  for (char c : rest) {
    // cmd knows no backslash escape, so a quote after a backslash switches quoting too.
    if (c == '"') quoted = !quoted;
    if (!quoted && std::string_view("&|<>^()").find(c) != std::string_view::npos) {
      unquoted_operator = true;
    }
  }
  return {rest, unquoted_operator};
}

TEST(WindowsCommandLineTest, BatchFilesGetTheirArgumentsPastCmd) {
  const std::string cmd = "C:\\windows\\system32\\cmd.exe";
  const std::string script = "C:\\Program Files\\nodejs\\npm.cmd";
  Args args;
  for (const std::string& arg : kAwkwardArguments) {
    // Leaves out what `batch_command_line` refuses, since a single such argument would fail the
    // whole line.
    if (arg.find_first_of("%!\"\r\n") == std::string::npos) args.push_back(arg);
  }
  // `quote_argument` would leave these bare, as they hold no blank or quote, but cmd acts on the
  // operators and splits batch arguments at `=`, `,` and `;`.
  for (const std::string& arg : {"x&y"s, "(z)"s, "a^b"s, "k=v"s, "a,b;c"s, "<in>"s, "|"s})
    args.push_back(arg);
  Result<std::string> line = batch_command_line(cmd, script, args);
  ASSERT_TRUE(line.has_value()) << line.error().to_string();
  EXPECT_TRUE(line->starts_with("\"" + cmd + "\" /d /s /c \"\"" + script + "\" ")) << *line;
  const CmdView seen = as_cmd_sees_it(*line);
  EXPECT_FALSE(seen.unquoted_operator) << seen.command;
  // The shim hands its arguments on to a program whose runtime splits them as usual.
  Args expected = {script};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(parse_like_msvcrt(seen.command), expected) << seen.command;
}

TEST(WindowsCommandLineTest, BatchLinesQuoteWhatCmdWouldSplit) {
  const struct {
    Args args;
    std::string line;
  } cases[] = {
      {{"-V"}, "\"cmd.exe\" /d /s /c \"\"C:\\npm\\kodra.cmd\" -V\""},
      {{}, "\"cmd.exe\" /d /s /c \"\"C:\\npm\\kodra.cmd\"\""},
      {{"", "a b", "k=v", "x&y", "C:\\dir\\", "\xC3\xA9"},
       "\"cmd.exe\" /d /s /c \"\"C:\\npm\\kodra.cmd\" \"\" \"a b\" \"k=v\" \"x&y\" C:\\dir\\ "
       "\xC3\xA9\""},
      {{"a\\ b\\"}, "\"cmd.exe\" /d /s /c \"\"C:\\npm\\kodra.cmd\" \"a\\ b\\\\\"\""},
  };
  for (const auto& c : cases) {
    Result<std::string> line = batch_command_line("cmd.exe", "C:\\npm\\kodra.cmd", c.args);
    ASSERT_TRUE(line.has_value()) << c.line;
    EXPECT_EQ(*line, c.line);
  }
}

TEST(WindowsCommandLineTest, BatchLinesRefuseWhatCmdWouldExpandOrSplit) {
  const std::string argument_refused =
      "cmd.exe would change an argument that holds %, !, a double quote or a line break";
  for (const std::string& arg :
       {"%PATH%"s, "50%"s, "wow!"s, "say \"hi\""s, "two\nlines"s, "cr\r"s}) {
    // The harmless first argument shows that checking goes on past it.
    Result<std::string> line = batch_command_line("cmd.exe", "C:\\x.cmd", Args{"ok", arg});
    ASSERT_FALSE(line.has_value()) << *line;
    EXPECT_EQ(line.error().message(), argument_refused) << arg;
  }
  EXPECT_EQ(
      batch_command_line("cmd.exe", "C:\\100%\\x.cmd", Args{}).error().message(),
      "cmd.exe would change a batch file path that holds %, !, a double quote or a line break");
  // NUL is checked before the characters cmd would change, so it gets its own message.
  EXPECT_EQ(batch_command_line("cmd.exe", "C:\\x.cmd", Args{"\0"s}).error().message(),
            "a command line cannot hold a NUL byte");
  // The command processor's path follows the same rule as any program path, hence the same
  // message.
  EXPECT_EQ(batch_command_line("c\"md.exe", "C:\\x.cmd", Args{}).error().message(),
            "a program path cannot hold a double quote");
}

}  // namespace
}  // namespace kodra::windows
