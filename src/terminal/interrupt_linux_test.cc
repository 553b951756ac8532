#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "terminal/interrupt.h"

namespace kodra {
namespace {

// The threads of this process named `name`.
int threads_named(const std::string& name) {
  int count = 0;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  while (dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string line;
    std::getline(comm, line);
    if (line == name) ++count;
  }
  ::closedir(tasks);
  return count;
}

struct ChildEnd {
  int status = -1;
  std::string stderr_text;
};

// Runs `body` in a forked child whose standard error is collected; the child ends with the
// status `body` returns unless something ends it first.
template <typename Body>
ChildEnd in_child(Body body) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    ::_exit(body());
  }
  ::close(fds[1]);
  ChildEnd end;
  char buffer[256];
  ssize_t count;
  while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0) end.stderr_text.append(buffer, count);
  ::close(fds[0]);
  ::waitpid(pid, &end.status, 0);
  return end;
}

TEST(InterruptTest, SigintShowsTheCursorAndEndsWithStatusZero) {
  ChildEnd end = in_child([] {
    if (!install_interrupt_handler()) return 3;
    ::kill(::getpid(), SIGINT);
    for (;;) ::pause();
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
  EXPECT_EQ(end.stderr_text, "\x1b[?25h");
}

TEST(InterruptTest, SecondInstallationAddsNothing) {
  ChildEnd end = in_child([] {
    install_interrupt_handler();
    install_interrupt_handler();
    if (threads_named("ctrl-c") != 1) return 4;
    ::kill(::getpid(), SIGINT);
    for (;;) ::pause();
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
  EXPECT_EQ(end.stderr_text, "\x1b[?25h");
}

TEST(InterruptTest, FailedInstallationIsSilentAndRetried) {
  ChildEnd end = in_child([] {
    // With no descriptor left for the pipe, installing fails without a word.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    rlimit none = limit;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_NOFILE, &none);
    const bool installed = install_interrupt_handler();
    ::setrlimit(RLIMIT_NOFILE, &limit);
    if (installed || threads_named("ctrl-c") != 0) return 5;
    if (!install_interrupt_handler()) return 6;
    ::kill(::getpid(), SIGINT);
    for (;;) ::pause();
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
  EXPECT_EQ(end.stderr_text, "\x1b[?25h");
}

TEST(InterruptTest, WaitingEndsTheProcessEvenWithoutAHandler) {
  ChildEnd end = in_child([]() -> int { wait_for_interrupt_ending(); });
  ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
  EXPECT_EQ(end.stderr_text, "\x1b[?25h");
}

}  // namespace
}  // namespace kodra
