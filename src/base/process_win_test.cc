// The Windows process runner against real programs: the fake tool of the tests
// (test/windows/fake_tool.cc) under the names it plays, batch files run by cmd.exe, and the
// job that holds a probe and everything it starts.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <filesystem>
#include <string>
#include <variant>

#include "base/process.h"
#include "testing/environment_testing.h"
#include "testing/fake_tools_testing.h"
#include "testing/process_testing.h"
#include "testing/running_programs_testing.h"

namespace kodra {
namespace {

using std::chrono::milliseconds;
using testing::expect_exited;
using testing::FakeTools;
using testing::kGenerousLimit;
using testing::none_running;
using testing::run_fake;
using testing::ScopedVariable;
using testing::write_file;

// The fake `name` answering with one of its own statuses ("stdin", "spawn OTHER", ...).
void answer_with(const FakeTools& tools, std::string_view name, std::string_view answer) {
  write_file(tools.bin_dir() + "/" + std::string(name) + ".answer", answer);
}

// What the started program's C runtime makes of the command line: each argument comes
// back whole, whatever it holds.
TEST(RunProcessWinTest, CapturesStdoutAloneAndPassesArgumentsVerbatim) {
  FakeTools tools;
  tools.add("echo");
  // Without an answer it writes every argument in brackets, on a line of its own.
  std::filesystem::remove(testing::fs_path(tools.bin_dir() + "/echo.answer"));
  const std::array<std::string_view, 7> args = {
      "a b", "", "--x=*", "say \"hi\"", "back\\slash\\", "tab\there", "\xC3\xBC\xE2\x82\xAC"};
  Exited exited = expect_exited(run_fake(tools, "echo", args));
  EXPECT_EQ(exited.code, 0);
  EXPECT_EQ(exited.stdout_bytes,
            "[a b]\n[]\n[--x=*]\n[say \"hi\"]\n[back\\slash\\]\n[tab\there]\n"
            "[\xC3\xBC\xE2\x82\xAC]\n");

  tools.add("tool", {3, "out", "ignored\n"});
  exited = expect_exited(run_fake(tools, "tool"));
  EXPECT_FALSE(exited.signaled);
  EXPECT_EQ(exited.code, 3);
  EXPECT_EQ(exited.stdout_bytes, "out");
  EXPECT_EQ(
      tools.calls(),
      (std::vector<std::string>{
          "echo a b  --x=* say \"hi\" back\\slash\\ tab\there \xC3\xBC\xE2\x82\xAC", "tool"}));
}

// Exit codes are the process's own, NTSTATUS values (negative as an int) included.
TEST(RunProcessWinTest, TheExitCodeIsTheProcesssOwn) {
  FakeTools tools;
  for (int code : {0, 1, 255, 256, -1073741819}) {
    tools.add("tool", {code, ""});
    Exited exited = expect_exited(run_fake(tools, "tool"));
    EXPECT_EQ(exited.code, code);
    EXPECT_EQ(exited.succeeded(), code == 0) << code;
    EXPECT_FALSE(exited.signaled);
  }
}

TEST(RunProcessWinTest, StandardInputIsTheNullDevice) {
  FakeTools tools;
  tools.add("tool");
  answer_with(tools, "tool", "stdin\n");
  EXPECT_EQ(expect_exited(run_fake(tools, "tool")).stdout_bytes, "char 0");
}

TEST(RunProcessWinTest, MegabytesOnBothStreamsDoNotBlock) {
  FakeTools tools;
  // Standard error first: a reader that waits for standard output to end first never sees
  // its end, nor does one that waits for standard error's.
  tools.add("tool",
            {4, "start" + std::string(2'000'000, '\0') + "end", std::string(6'000'000, 'e')});
  Exited exited = expect_exited(run_fake(tools, "tool"));
  EXPECT_EQ(exited.code, 4);
  // Only the start is kept; the tool still ran to its end.
  ASSERT_EQ(exited.stdout_bytes.size(), kMaxCapturedOutput);
  EXPECT_TRUE(exited.stdout_bytes.starts_with("start"));
  EXPECT_EQ(exited.stdout_bytes[kMaxCapturedOutput - 1], '\0');
}

TEST(RunProcessWinTest, ToolsThatCannotBeStarted) {
  FakeTools tools;
  std::filesystem::create_directory(testing::fs_path(tools.bin_dir() + "/folder.exe"));
  write_file(tools.bin_dir() + "/plain", "MZ");     // no extension that PATHEXT runs
  write_file(tools.bin_dir() + "/script.vbs", "");  // one that CreateProcessW cannot
  write_file(tools.bin_dir() + "/broken.exe", "not a program");
  for (std::string_view program : {"absent", "folder", "plain", "script", "broken"}) {
    EXPECT_TRUE(std::holds_alternative<NotStarted>(run_fake(tools, program))) << program;
    EXPECT_EQ(can_start(program, tools.bin_dir()), program == "broken") << program;
  }
  tools.add("tool");
  // Nothing is looked for outside the search path given, the current directory included.
  EXPECT_TRUE(std::holds_alternative<NotStarted>(run_process("tool", {}, "", kGenerousLimit)));
  EXPECT_FALSE(can_start("tool", "C:\\nonexistent;"));
  EXPECT_TRUE(can_start("tool", tools.bin_dir()));
  EXPECT_TRUE(tools.calls().empty());
}

TEST(RunProcessWinTest, SearchesThePathInOrderPastUnusableEntries) {
  FakeTools first;
  FakeTools second;
  FakeTools third;
  std::filesystem::create_directory(testing::fs_path(first.bin_dir() + "/tool.exe"));
  second.add("tool", {0, "second"});
  third.add("tool", {0, "third"});
  // Entries in quotes, as PATH may hold them, and one left empty.
  const std::string path =
      "C:\\nonexistent;;" + first.bin_dir() + ";\"" + second.bin_dir() + "\";" + third.bin_dir();
  EXPECT_EQ(expect_exited(run_process("tool", {}, path, kGenerousLimit)).stdout_bytes, "second");
  EXPECT_TRUE(third.calls().empty());
}

// PATHEXT decides which extensions are tried, and in which order.
TEST(RunProcessWinTest, PathextPicksTheExtensions) {
  FakeTools tools;
  tools.add("tool", {0, "program"});
  write_file(tools.bin_dir() + "/tool.cmd", "@echo batch\r\n");
  struct Case {
    std::optional<std::string> pathext;
    std::string output;  // empty: not started
  } cases[] = {
      {std::nullopt, "program"}, {".CMD;.EXE", "batch\r\n"},
      {".exe", "program"},       {".JS;.VBS", "program"},  // none runnable: the usual list
      {".COM;.BAT", ""},
  };
  for (const Case& c : cases) {
    ScopedVariable pathext("PATHEXT", c.pathext);
    const ProcessOutcome outcome = run_fake(tools, "tool");
    if (c.output.empty()) {
      EXPECT_TRUE(std::holds_alternative<NotStarted>(outcome)) << c.pathext.value_or("unset");
    } else {
      EXPECT_EQ(expect_exited(outcome).stdout_bytes, c.output) << c.pathext.value_or("unset");
    }
  }
}

// A batch file runs through cmd.exe, its arguments quoted for it; an argument that cmd.exe
// would change is not passed at all.
TEST(RunProcessWinTest, BatchFilesRunThroughTheCommandProcessor) {
  FakeTools tools;
  write_file(tools.bin_dir() + "/shim.cmd", "@echo off\r\necho [%~1] [%~2]\r\nexit /b 7\r\n");
  const std::array<std::string_view, 2> args = {"a b", "c,d"};
  Exited exited = expect_exited(run_fake(tools, "shim", args));
  EXPECT_EQ(exited.code, 7);
  EXPECT_EQ(exited.stdout_bytes, "[a b] [c,d]\r\n");
  for (std::string_view refused : {"%PATH%", "!x!", "say \"hi\"", "line\nbreak"}) {
    const std::array<std::string_view, 1> one = {refused};
    EXPECT_TRUE(std::holds_alternative<NotStarted>(run_fake(tools, "shim", one))) << refused;
  }
}

TEST(RunProcessWinTest, AHangingToolIsKilled) {
  FakeTools tools;
  tools.add_hanging("hangs", "started");
  tools.add_hanging("hangs-silently");
  for (std::string_view program : {"hangs", "hangs-silently"}) {
    EXPECT_TRUE(std::holds_alternative<TimedOut>(run_fake(tools, program, {}, milliseconds(300))))
        << program;
    EXPECT_TRUE(none_running(program)) << program;
  }
}

// The job ends what the tool started, too: at the time limit, and when the tool ends on its
// own while a child of it still holds both output pipes.
TEST(RunProcessWinTest, TheJobEndsEverythingTheToolStarted) {
  FakeTools tools;
  tools.add_hanging("lingerer");
  tools.add("hangs-with-child");
  answer_with(tools, "hangs-with-child", "spawn-hang\nlingerer");
  EXPECT_TRUE(std::holds_alternative<TimedOut>(
      run_fake(tools, "hangs-with-child", {}, milliseconds(1'000))));
  EXPECT_TRUE(none_running("hangs-with-child"));
  EXPECT_TRUE(none_running("lingerer"));

  tools.add("spawner");
  answer_with(tools, "spawner", "spawn\nlingerer");
  Exited exited = expect_exited(run_fake(tools, "spawner", {}, milliseconds(10'000)));
  EXPECT_TRUE(exited.succeeded());
  EXPECT_TRUE(none_running("lingerer"));
}

TEST(RunProcessWinTest, TheSearchPathIsThisProcesssPath) {
  {
    ScopedVariable path("PATH", "C:\\a;D:\\b c");
    EXPECT_EQ(search_path_of_this_process(), "C:\\a;D:\\b c");
  }
  ScopedVariable path("PATH", std::nullopt);
  EXPECT_EQ(search_path_of_this_process(), "");
}

}  // namespace
}  // namespace kodra
