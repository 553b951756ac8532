#include <algorithm>
#include <cstring>
#include <string>

#include "base/win32.h"
#include "terminal/console_keys.h"
#include "terminal/tty.h"

namespace kodra::tty {
namespace {

HANDLE handle_of(Terminal terminal) { return reinterpret_cast<HANDLE>(terminal); }
Terminal terminal_of(HANDLE handle) { return reinterpret_cast<Terminal>(handle); }

// The keys read from the console but not yet handed out: one key record can make several
// bytes, and the prompts take one byte at a time so that keys typed ahead stay queued for
// the next question. Only the main thread reads keys.
ConsoleKeyTranslator g_translator;
std::string g_pending;

std::size_t hand_out(std::span<char> buffer) {
  const std::size_t count = std::min(buffer.size(), g_pending.size());
  std::memcpy(buffer.data(), g_pending.data(), count);
  g_pending.erase(0, count);
  return count;
}

// Reads one input record (waiting for it) and adds the bytes of a key record to g_pending.
// Records of the mouse, the window's size and focus make no bytes.
Status read_record(HANDLE console) {
  INPUT_RECORD record;
  DWORD count = 0;
  if (!::ReadConsoleInputW(console, &record, 1, &count)) return win32::last_error();
  if (count == 1 && record.EventType == KEY_EVENT) {
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    g_pending += g_translator.translate(ConsoleKey{key.bKeyDown != FALSE, key.wRepeatCount,
                                                   key.wVirtualKeyCode,
                                                   static_cast<char16_t>(key.uChar.UnicodeChar)});
  }
  return {};
}

}  // namespace

Terminal standard_input() { return terminal_of(::GetStdHandle(STD_INPUT_HANDLE)); }
Terminal standard_error() { return terminal_of(::GetStdHandle(STD_ERROR_HANDLE)); }

// A file, a pipe or the null device has no console mode: "not a terminal", as on POSIX.
bool is_terminal(Terminal terminal) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle_of(terminal), &mode) != 0;
}

void close_terminal(Terminal terminal) { ::CloseHandle(handle_of(terminal)); }

Result<OpenedTerminal> open_controlling_terminal() {
  // Not inherited by the probes; shared, since the console belongs to every process on it.
  HANDLE console =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return win32::last_error();
  return OpenedTerminal(terminal_of(console));
}

// The mode is the console's input mode. Its output needs no switch here: every write to a
// console turns on the virtual-terminal processing that the prompts' sequences need
// (base/output.h).
Result<Mode> get_mode(Terminal terminal) {
  DWORD input = 0;
  if (!::GetConsoleMode(handle_of(terminal), &input)) return win32::last_error();
  return Mode::of(input);
}

Status set_mode(Terminal terminal, const Mode& mode) {
  const DWORD input = mode.as<DWORD>();
  if (!::SetConsoleMode(handle_of(terminal), input)) {
    // Consoles older than Windows 10 refuse virtual-terminal input; their key records are
    // translated all the same.
    const DWORD without_vt = input & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT);
    if (without_vt == input || !::SetConsoleMode(handle_of(terminal), without_vt)) {
      return win32::last_error();
    }
  }
  return {};
}

Mode raw_mode(const Mode& mode) {
  DWORD input = mode.as<DWORD>();
  // Without processed input Ctrl-C arrives as a key instead of as an event for every
  // process on the console.
  input &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  input |= ENABLE_VIRTUAL_TERMINAL_INPUT;
  return Mode::of(input);
}

bool is_foreground(Terminal) { return true; }

WindowSize window_size(Terminal terminal) {
  WindowSize size;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleScreenBufferInfo(handle_of(terminal), &info)) {
    // The visible window, not the buffer, which is often thousands of rows tall.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (columns > 0) size.columns = static_cast<std::size_t>(columns);
    if (rows > 0) size.rows = static_cast<std::size_t>(rows);
  }
  return size;
}

bool input_ready(Terminal terminal) {
  HANDLE console = handle_of(terminal);
  while (g_pending.empty()) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(console, &waiting) || waiting == 0) return false;
    if (!read_record(console)) return false;
  }
  return true;
}

Result<std::optional<std::size_t>> read_input(Terminal terminal, std::span<char> buffer,
                                              int timeout_ms) {
  HANDLE console = handle_of(terminal);
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(timeout_ms, 0));
  while (g_pending.empty()) {
    DWORD wait = INFINITE;
    if (timeout_ms >= 0) {
      const ULONGLONG now = ::GetTickCount64();
      wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    }
    const DWORD ready = ::WaitForSingleObject(console, wait);
    if (ready == WAIT_TIMEOUT) return std::optional<std::size_t>();
    if (ready != WAIT_OBJECT_0) return win32::last_error();
    if (Status read = read_record(console); !read) return fail(read.error());
  }
  return std::optional<std::size_t>(hand_out(buffer));
}

Result<Readiness> wait_for_input(Terminal, Terminal, int) { return Readiness::kInput; }

}  // namespace kodra::tty
