#include <algorithm>
#include <cstdio>
#include <mutex>

#include "base/output.h"
#include "base/output_stream.h"
#include "base/win32.h"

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

void switch_processing_on(HANDLE console, DWORD mode, DWORD wanted) {
  std::lock_guard<std::mutex> lock(g_modes_mutex);
  const FoundMode* begin = g_found_modes;
  const bool known = std::any_of(begin, begin + g_found_count, [console](const FoundMode& found) {
    return found.console == console;
  });
  if (!known && g_found_count < 2) g_found_modes[g_found_count++] = {console, mode};
  (void)SetConsoleMode(console, mode | wanted);
}

// In reverse: when both streams share a console, the first mode found is the one it had.
void put_back_found_modes() {
  for (int i = g_found_count; i-- > 0;) {
    (void)SetConsoleMode(g_found_modes[i].console, g_found_modes[i].mode);
  }
  g_found_count = 0;
}

// A console takes text as UTF-16 (what it would make of bytes depends on its code page),
// with VT processing on for the palette's sequences. The mode is checked at every write:
// the console is shared with whoever else runs in it, and a prompt puts back the mode it
// found.
DWORD write_console(HANDLE console, DWORD mode, std::string_view text) {
  constexpr DWORD kWanted = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if ((mode & kWanted) != kWanted) switch_processing_on(console, mode, kWanted);
  const std::u16string utf16 = windows::to_utf16(text);
  std::u16string_view rest = utf16;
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
