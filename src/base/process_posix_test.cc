#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/process.h"
#include "testing/fake_tools_testing.h"
#include "testing/process_testing.h"

namespace kodra {
namespace {

using std::chrono::milliseconds;
using testing::expect_exited;
using testing::FakeTools;
using testing::kGenerousLimit;
using testing::run_fake;

pid_t read_pid(const std::string& path) {
  std::ifstream file(path);
  pid_t pid = 0;
  file >> pid;
  return pid;
}

// Gone means reaped: a zombie would still answer kill(pid, 0).
bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// A pipe whose write end every process started meanwhile inherits: once the test has
// closed its own copy, the read end comes to its end when every process that holds the
// write end has ended (a zombie holds nothing). Two seconds at most, for a killed process to
// end.
class EndWatch {
 public:
  EndWatch() { EXPECT_EQ(::pipe(fds_), 0); }
  ~EndWatch() {
    for (int fd : fds_) ::close(fd);
  }
  bool holders_ended() {
    ::close(fds_[1]);
    fds_[1] = -1;
    pollfd ready{fds_[0], POLLIN, 0};
    char byte;
    return ::poll(&ready, 1, 2'000) == 1 && ::read(fds_[0], &byte, 1) == 0;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(RunProcessTest, CapturesStdoutAloneAndPassesArgumentsVerbatim) {
  FakeTools tools;
  tools.add_script("tool", "printf '[%s]' \"$@\"; echo ignored >&2; exit 3");
  const std::array<std::string_view, 3> args = {"a b", "", "--x=*"};
  Exited exited = expect_exited(run_fake(tools, "tool", args));
  EXPECT_FALSE(exited.signaled);
  EXPECT_EQ(exited.code, 3);
  EXPECT_EQ(exited.stdout_bytes, "[a b][][--x=*]");
  EXPECT_EQ(tools.calls(), std::vector<std::string>{"tool a b  --x=*"});
}

TEST(RunProcessTest, MegabytesOnBothStreamsDoNotBlock) {
  FakeTools tools;
  // Alternating streams: a reader that waits on one pipe while the other fills deadlocks.
  tools.add_script("tool",
                   "printf start; head -c 3000000 /dev/zero >&2; head -c 2000000 /dev/zero;"
                   " head -c 3000000 /dev/zero >&2; printf end; exit 4");
  Exited exited = expect_exited(run_fake(tools, "tool"));
  EXPECT_EQ(exited.code, 4);
  // Only the start is kept; the tool still ran to its end.
  ASSERT_EQ(exited.stdout_bytes.size(), kMaxCapturedOutput);
  EXPECT_TRUE(exited.stdout_bytes.starts_with("start"));
  EXPECT_EQ(exited.stdout_bytes[kMaxCapturedOutput - 1], '\0');
}

// The peak memory of a forked child that runs `tool` once, in kilobytes.
long peak_kilobytes_of_a_run(const FakeTools& tools, std::string_view tool) {
  const pid_t child = ::fork();
  if (child == 0) {
    ProcessOutcome outcome = run_fake(tools, tool);
    ::_exit(std::holds_alternative<Exited>(outcome) ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
  EXPECT_EQ(status, 0);
  return usage.ru_maxrss;
}

TEST(RunProcessTest, AToolPrintingHundredsOfMegabytesKeepsMemoryBounded) {
  FakeTools tools;
  tools.add_script("quiet", "printf x");
  tools.add_script("flood", "head -c 400000000 /dev/zero");
  const long baseline = peak_kilobytes_of_a_run(tools, "quiet");
  const long flooded = peak_kilobytes_of_a_run(tools, "flood");
  EXPECT_LT(flooded - baseline, 20 * 1024) << "baseline " << baseline << " KiB";
}

TEST(RunProcessTest, ReportsTheSignalThatEndedTheTool) {
  FakeTools tools;
  tools.add_script("tool", "printf partial; kill -TERM $$");
  Exited exited = expect_exited(run_fake(tools, "tool"));
  EXPECT_TRUE(exited.signaled);
  EXPECT_EQ(exited.code, SIGTERM);
  EXPECT_FALSE(exited.succeeded());
  EXPECT_EQ(exited.stdout_bytes, "partial");
}

TEST(RunProcessTest, ToolsThatCannotBeStarted) {
  FakeTools tools;
  tools.add("plain");
  ::chmod((tools.bin_dir() + "/plain").c_str(), 0644);  // not executable, not even for root
  std::filesystem::create_directory(tools.bin_dir() + "/folder");
  tools.add_script("no-interpreter", "");
  {
    std::ofstream(tools.bin_dir() + "/no-interpreter") << "#!/nonexistent/shell\n";
  }
  for (std::string_view program : {"absent", "plain", "folder", "no-interpreter"}) {
    EXPECT_TRUE(std::holds_alternative<NotStarted>(run_fake(tools, program))) << program;
  }
  EXPECT_TRUE(
      std::holds_alternative<NotStarted>(run_process("tool", {}, "/nonexistent:", kGenerousLimit)));
  EXPECT_TRUE(tools.calls().empty());
}

TEST(RunProcessTest, SearchesThePathInOrderPastUnusableEntries) {
  FakeTools first;
  FakeTools second;
  first.add("tool", {0, "first"});
  ::chmod((first.bin_dir() + "/tool").c_str(), 0644);
  second.add("tool", {0, "second"});
  FakeTools third;
  third.add("tool", {0, "third"});
  std::string path =
      "/nonexistent:" + first.bin_dir() + ":" + second.bin_dir() + ":" + third.bin_dir();
  EXPECT_EQ(expect_exited(run_process("tool", {}, path, kGenerousLimit)).stdout_bytes, "second");
  EXPECT_TRUE(third.calls().empty());

  // An executable that does not start (its interpreter is missing) is passed over too.
  {
    std::ofstream(first.bin_dir() + "/tool") << "#!/nonexistent/shell\n";
  }
  ::chmod((first.bin_dir() + "/tool").c_str(), 0755);
  EXPECT_EQ(expect_exited(run_process("tool", {}, path, kGenerousLimit)).stdout_bytes, "second");
  EXPECT_TRUE(third.calls().empty());
}

TEST(RunProcessTest, AHangingToolIsKilledAndReaped) {
  FakeTools tools;
  const std::string pid_file = tools.dir() + "/pid";
  tools.add_script("hangs", "echo $$ > '" + pid_file + "'; printf started; exec sleep 60");
  tools.add_script("hangs-silently",
                   "echo $$ > '" + pid_file + "'; exec >/dev/null 2>&1; exec sleep 60");
  for (std::string_view program : {"hangs", "hangs-silently"}) {
    EXPECT_TRUE(std::holds_alternative<TimedOut>(run_fake(tools, program, {}, milliseconds(300))))
        << program;
    pid_t pid = read_pid(pid_file);
    ASSERT_GT(pid, 0) << program;
    EXPECT_TRUE(process_gone(pid)) << program;
  }
}

TEST(RunProcessTest, TheTimeLimitEndsTheToolsWholeGroup) {
  FakeTools tools;
  const std::string pid_file = tools.dir() + "/pids";
  // The tool hangs, and so does a child of it that holds both output pipes.
  tools.add_script("hangs-with-child",
                   "sleep 60 & echo $$ $! > '" + pid_file + "'; printf started; exec sleep 60");
  EndWatch watch;
  EXPECT_TRUE(
      std::holds_alternative<TimedOut>(run_fake(tools, "hangs-with-child", {}, milliseconds(300))));
  std::ifstream pids(pid_file);
  pid_t tool = 0;
  pid_t child = 0;
  pids >> tool >> child;
  ASSERT_GT(child, 0);
  EXPECT_TRUE(process_gone(tool));
  const bool ended = watch.holders_ended();
  EXPECT_TRUE(ended);
  if (!ended) ::kill(child, SIGKILL);
}

TEST(RunProcessTest, EndsWhenTheToolEndsEvenIfItsChildKeepsTheOutputOpen) {
  FakeTools tools;
  const std::string pid_file = tools.dir() + "/pid";
  tools.add_script("spawner", "sleep 60 & echo $! > '" + pid_file + "'; printf done");
  ProcessOutcome outcome = run_fake(tools, "spawner", {}, milliseconds(5'000));
  pid_t background = read_pid(pid_file);
  if (background > 0) ::kill(background, SIGKILL);
  Exited exited = expect_exited(outcome);
  EXPECT_TRUE(exited.succeeded());
  EXPECT_EQ(exited.stdout_bytes, "done");
}

}  // namespace
}  // namespace kodra
