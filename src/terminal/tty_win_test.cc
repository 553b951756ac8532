// The Windows terminal calls where no console is: a pipe, a file or the null device is no
// terminal and answers as POSIX's do. (Wine gives a program started without a terminal no
// console, and none that another process could lend it holds keys, so reading key records
// is left to the Wine end-to-end tests in tmux.)
#include <gtest/gtest.h>
#include <windows.h>

#include "base/win32.h"
#include "terminal/tty.h"

namespace kodra::tty {
namespace {

using win32::UniqueHandle;

Terminal as_terminal(const UniqueHandle& handle) {
  return reinterpret_cast<Terminal>(handle.get());
}

TEST(TtyWinTest, WhatIsNoConsoleIsNoTerminal) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
  const UniqueHandle pipe_read(read);
  const UniqueHandle pipe_write(write);
  const UniqueHandle null(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(null.valid());
  for (const UniqueHandle* handle : {&pipe_read, &pipe_write, &null}) {
    const Terminal terminal = as_terminal(*handle);
    EXPECT_FALSE(is_terminal(terminal));
    EXPECT_TRUE(is_foreground(terminal));
    const WindowSize size = window_size(terminal);
    EXPECT_EQ(size.columns, 80u);
    EXPECT_EQ(size.rows, 24u);
    EXPECT_FALSE(input_ready(terminal));
    Result<Mode> mode = get_mode(terminal);
    ASSERT_FALSE(mode);
    EXPECT_EQ(mode.error().kind(), ErrorKind::kSystem);
  }
}

// Key by key, without echo, and Ctrl-C as a key rather than an event for every process on
// the console; the console's other input settings stay as they were.
TEST(TtyWinTest, RawModeTakesKeysOneByOne) {
  constexpr DWORD kLine = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
  struct Case {
    DWORD mode;
    DWORD raw;
  } cases[] = {
      {kLine | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS,
       ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS |
           ENABLE_VIRTUAL_TERMINAL_INPUT},
      {ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT,
       ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT},
      {ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT, ENABLE_VIRTUAL_TERMINAL_INPUT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raw_mode(Mode::of(c.mode)).as<DWORD>(), c.raw) << std::hex << c.mode;
  }
}

}  // namespace
}  // namespace kodra::tty
