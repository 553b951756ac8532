#include "terminal/interrupt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testing/descriptor_limit_testing.h"

namespace kodra {
namespace {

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

TEST(InterruptTest, SecondInstallationChangesNothing) {
  ChildEnd end = in_child([] {
    if (!install_interrupt_handler() || !install_interrupt_handler()) return 4;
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
    bool installed;
    {
      testing::NoDescriptorsLeft none;
      installed = install_interrupt_handler();
    }
    if (installed) return 5;
    if (!install_interrupt_handler()) return 6;
    ::kill(::getpid(), SIGINT);
    for (;;) ::pause();
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
  EXPECT_EQ(end.stderr_text, "\x1b[?25h");
}

// The other ending signals end the process by themselves, once the cursor is shown (a
// hang-up only shows it on a terminal), and leave no core file; one that was ignored before
// the handler came stays ignored.
TEST(InterruptTest, EndingSignalsEndTheProcessByThemselves) {
  const struct {
    int signal_number;
    std::string shown;
  } cases[] = {{SIGTERM, "\x1b[?25h"}, {SIGQUIT, "\x1b[?25h"}, {SIGHUP, ""}};
  for (const auto& c : cases) {
    ChildEnd end = in_child([&] {
      if (!install_interrupt_handler()) return 3;
      ::kill(::getpid(), c.signal_number);
      for (;;) ::pause();
    });
    ASSERT_TRUE(WIFSIGNALED(end.status)) << c.signal_number << ": " << end.status;
    EXPECT_EQ(WTERMSIG(end.status), c.signal_number);
    EXPECT_FALSE(WCOREDUMP(end.status)) << c.signal_number;
    EXPECT_EQ(end.stderr_text, c.shown) << c.signal_number;
  }
  ChildEnd ignored = in_child([] {
    ::signal(SIGHUP, SIG_IGN);
    if (!install_interrupt_handler()) return 3;
    ::kill(::getpid(), SIGHUP);
    ::usleep(200 * 1000);
    return 7;
  });
  ASSERT_TRUE(WIFEXITED(ignored.status)) << ignored.status;
  EXPECT_EQ(WEXITSTATUS(ignored.status), 7);
}

TEST(InterruptTest, WaitingEndsTheProcessEvenWithoutAHandler) {
  ChildEnd end = in_child([]() -> int { wait_for_interrupt_ending(); });
  ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
  EXPECT_EQ(end.stderr_text, "\x1b[?25h");
}

}  // namespace
}  // namespace kodra
