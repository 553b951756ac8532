#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "base/output.h"
#include "base/output_stream.h"
#include "base/win32.h"
#include "base/windows_console_writer.h"

namespace kodra {
namespace {

// The output modes found on the consoles written to, before VT processing went on. The
// console belongs to the shell and outlives this process, so they are put back at its end.
struct FoundMode {
  HANDLE console;
  DWORD mode;
};
std::mutex g_modes_mutex;
FoundMode g_found_modes[2];  // standard output's and standard error's; guarded by g_modes_mutex
int g_found_count = 0;       // guarded by g_modes_mutex

// A console that refuses VT processing (the legacy console) is written through the console
// API instead, by one writer, since the streams share the console's colours and cursor as
// they share a terminal's. Guarded by g_modes_mutex.
windows::ConsoleWithoutVt g_without_vt;
HANDLE g_without_vt_console = nullptr;  // the last console it wrote to

// Writes UTF-16 to a console whole: 0, or the system's error code.
DWORD write_utf16(HANDLE console, std::u16string_view rest) {
  while (!rest.empty()) {
    // Older consoles refuse large writes; a chunk never ends between the halves of a pair.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
    if (chunk < rest.size() && rest[chunk - 1] >= 0xD800 && rest[chunk - 1] <= 0xDBFF) --chunk;
    DWORD written = 0;
    if (!WriteConsoleW(console, rest.data(), chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    rest.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

// The console calls of the writer for a console without VT processing.
class ConsoleApi final : public windows::LegacyConsole {
 public:
  explicit ConsoleApi(HANDLE console) : console_(console) {}

  std::optional<windows::ConsoleState> state() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console_, &info)) return std::nullopt;
    return windows::ConsoleState{info.dwSize.X, info.dwSize.Y, info.dwCursorPosition.X,
                                 info.dwCursorPosition.Y, info.wAttributes};
  }
  std::uint32_t write(std::u16string_view text) override { return write_utf16(console_, text); }
  void move_cursor(int x, int y) override { (void)SetConsoleCursorPosition(console_, at(x, y)); }
  void blank(int x, int y, long cells, std::uint16_t attributes) override {
    DWORD done = 0;
    const auto count = static_cast<DWORD>(std::max(cells, 0L));
    (void)FillConsoleOutputCharacterW(console_, L' ', count, at(x, y), &done);
    (void)FillConsoleOutputAttribute(console_, attributes, count, at(x, y), &done);
  }
  void set_attributes(std::uint16_t attributes) override {
    (void)SetConsoleTextAttribute(console_, attributes);
  }
  void show_cursor(bool visible) override {
    CONSOLE_CURSOR_INFO info;
    if (!GetConsoleCursorInfo(console_, &info)) return;
    info.bVisible = visible ? TRUE : FALSE;
    (void)SetConsoleCursorInfo(console_, &info);
  }

 private:
  static COORD at(int x, int y) { return COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)}; }

  HANDLE console_;
};

// Turns VT processing on, noting the mode found first; false when the console refuses it,
// and then at least the processing of line breaks is on.
bool switch_processing_on(HANDLE console, DWORD mode, DWORD wanted) {
  std::lock_guard<std::mutex> lock(g_modes_mutex);
  const FoundMode* begin = g_found_modes;
  const bool known = std::any_of(begin, begin + g_found_count, [console](const FoundMode& found) {
    return found.console == console;
  });
  if (!known && g_found_count < 2) g_found_modes[g_found_count++] = {console, mode};
  if (SetConsoleMode(console, mode | wanted)) return true;
  (void)SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT);
  return false;
}

// In reverse: when both streams share a console, the first mode found is the one it had.
// A console written without VT gets its colours and cursor back too.
void put_back_found_modes() {
  if (g_without_vt_console != nullptr) {
    ConsoleApi console(g_without_vt_console);
    g_without_vt.restore(console);
  }
  for (int i = g_found_count; i-- > 0;) {
    (void)SetConsoleMode(g_found_modes[i].console, g_found_modes[i].mode);
  }
  g_found_count = 0;
}

// A console takes text as UTF-16 (what it would make of bytes depends on its code page),
// with VT processing on for the palette's sequences and the prompts' frames; one that
// refuses it gets them as console calls. The mode is checked at every write: the console is
// shared with whoever else runs in it, and a prompt puts back the mode it found.
DWORD write_console(HANDLE console, DWORD mode, std::string_view text) {
  constexpr DWORD kWanted = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if ((mode & kWanted) != kWanted && !switch_processing_on(console, mode, kWanted)) {
    std::lock_guard<std::mutex> lock(g_modes_mutex);
    g_without_vt_console = console;
    ConsoleApi api(console);
    return g_without_vt.write(text, api);
  }
  return write_utf16(console, windows::to_utf16(text));
}

}  // namespace

int write_stream(StandardStream stream, std::string_view text) {
  if (text.empty()) return 0;
  const HANDLE handle =
      GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  // A process started without this stream has nowhere to write it.
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  DWORD mode = 0;
  const DWORD failure = GetConsoleMode(handle, &mode) ? write_console(handle, mode, text)
                                                      : win32::write_whole(handle, text);
  return static_cast<int>(failure);
}

void restore_output_modes() {
  std::lock_guard<std::mutex> lock(g_modes_mutex);
  put_back_found_modes();
}

OutputFailure output_failure(int code) {
  const auto error = static_cast<DWORD>(code);
  // A pipe whose reader has closed its end.
  return OutputFailure{Error::from_system_error(error),
                       error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE};
}

void end_process(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  // Held to the end, so that no write from another thread switches processing on again.
  g_modes_mutex.lock();
  put_back_found_modes();
  // Not ExitProcess: that would detach every library while Node.js's threads still run.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  // TerminateProcess does not return for the calling process; should it fail, this ends it.
  ExitProcess(static_cast<UINT>(status));
}

void end_process_for_broken_pipe() { end_process(1); }

}  // namespace kodra
