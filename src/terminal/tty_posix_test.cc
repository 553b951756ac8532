// The terminal calls on a pseudo-terminal: the prompts wait for keys there as on a real one.
#include "terminal/tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <string>

#include "base/unique_fd.h"

namespace kodra {
namespace {

// A pseudo-terminal: the side that the tests type into, and the terminal the prompts read.
struct PseudoTerminal {
  PseudoTerminal() {
    keyboard = UniqueFd(::posix_openpt(O_RDWR | O_NOCTTY));
    if (!keyboard.valid() || ::grantpt(keyboard.get()) != 0 || ::unlockpt(keyboard.get()) != 0) {
      return;
    }
    terminal = UniqueFd(::open(::ptsname(keyboard.get()), O_RDWR | O_NOCTTY));
    if (terminal.valid()) {
      // Raw, as the prompts read it: each key as it is typed.
      Result<tty::Mode> mode = tty::get_mode(terminal.get());
      if (mode) (void)tty::set_mode(terminal.get(), tty::raw_mode(*mode));
    }
  }
  void type(std::string_view keys) const {
    ASSERT_EQ(::write(keyboard.get(), keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  UniqueFd keyboard;
  UniqueFd terminal;
};

TEST(TtyTest, ReadInputWaitsForKeysOnATerminal) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.terminal.valid());
  std::array<char, 16> buffer{};
  Result<std::optional<std::size_t>> read = tty::read_input(pty.terminal.get(), buffer, 50);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->has_value());  // nothing typed: the time ran out

  pty.type("\x1b[A");
  read = tty::read_input(pty.terminal.get(), buffer, 5'000);
  ASSERT_TRUE(read && read->has_value());
  EXPECT_EQ(std::string(buffer.data(), **read), "\x1b[A");
}

TEST(TtyTest, WaitForInputSeesKeysAndTheWakeOfAnotherThread) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.terminal.valid());
  Result<PipeEnds> wake = make_pipe();
  ASSERT_TRUE(wake);
  const tty::Terminal terminal = pty.terminal.get();
  const tty::Terminal woken = wake->read_end.get();
  Result<tty::Readiness> ready = tty::wait_for_input(terminal, woken, 0);
  ASSERT_TRUE(ready);
  EXPECT_EQ(*ready, tty::Readiness::kNothing);
  pty.type("y");
  ready = tty::wait_for_input(terminal, woken, 5'000);
  ASSERT_TRUE(ready);
  EXPECT_EQ(*ready, tty::Readiness::kInput);
  ASSERT_EQ(::write(wake->write_end.get(), "w", 1), 1);
  ready = tty::wait_for_input(terminal, woken, 0);
  ASSERT_TRUE(ready);
  EXPECT_EQ(*ready, tty::Readiness::kWake);  // first when both are ready
  ready = tty::wait_for_input(tty::kNoTerminal, woken, 0);
  ASSERT_TRUE(ready);
  EXPECT_EQ(*ready, tty::Readiness::kWake);
}

TEST(TtyTest, InputIsReadyOnlyWhileBytesWait) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.terminal.valid());
  EXPECT_FALSE(tty::input_ready(pty.terminal.get()));
  pty.type("y");
  // The terminal hands typed bytes on by itself, a moment later.
  std::array<char, 4> buffer{};
  for (int i = 0; i < 500 && !tty::input_ready(pty.terminal.get()); ++i) ::usleep(1'000);
  EXPECT_TRUE(tty::input_ready(pty.terminal.get()));
  Result<std::optional<std::size_t>> read = tty::read_input(pty.terminal.get(), buffer, 0);
  ASSERT_TRUE(read && read->has_value());
  EXPECT_FALSE(tty::input_ready(pty.terminal.get()));
  // A terminal whose other side has gone can be read (to its end), but holds no bytes.
  pty.keyboard.reset();
  EXPECT_FALSE(tty::input_ready(pty.terminal.get()));
}

}  // namespace
}  // namespace kodra
