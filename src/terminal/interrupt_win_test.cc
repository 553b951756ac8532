// How Ctrl-C ends a run on Windows, in a child process each (a death test): the cursor shown,
// status 0, and the running probe's job ended. Wine gives a program that it starts this way
// no console, so the console's own Ctrl-C event is left to the Wine end-to-end tests.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "base/process.h"
#include "terminal/interrupt.h"
#include "testing/fake_tools_testing.h"
#include "testing/running_programs_testing.h"

namespace kodra {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

TEST(InterruptWinTest, TheEndingShowsTheCursorAndEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        install_interrupt_handler();
        raise_interrupt();
      },
      ExitedWithCode(0), Eq("\x1b[?25h"));
}

// The probe that runs when Ctrl-C comes goes with the run, and so does what it started.
TEST(InterruptWinTest, TheEndingEndsTheRunningProbe) {
  testing::FakeTools tools;
  tools.add_hanging("interrupted-child");
  tools.add("interrupted-probe");
  testing::write_file(tools.bin_dir() + "/interrupted-probe.answer",
                      "spawn-hang\ninterrupted-child");
  EXPECT_EXIT(
      {
        install_interrupt_handler();
        std::thread([&] {
          run_process("interrupted-probe", {}, tools.bin_dir(), std::chrono::minutes(1));
        }).detach();
        for (int i = 0; i < 1000 && testing::processes_running("interrupted-child") == 0; ++i) {
          Sleep(10);
        }
        raise_interrupt();
      },
      ExitedWithCode(0), Eq("\x1b[?25h"));
  EXPECT_TRUE(testing::none_running("interrupted-probe"));
  EXPECT_TRUE(testing::none_running("interrupted-child"));
}

// The main thread's wait after a prompt saw Ctrl-C: should the handler not end the run, it
// ends it the same way itself.
TEST(InterruptWinTest, WaitingEndsTheProcessEvenWithoutAHandler) {
  EXPECT_EXIT(wait_for_interrupt_ending(), ExitedWithCode(0), Eq("\x1b[?25h"));
}

}  // namespace
}  // namespace kodra
