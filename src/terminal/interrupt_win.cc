#include <windows.h>

#include <atomic>
#include <mutex>

#include "base/interrupt_gate.h"
#include "base/output.h"
#include "base/palette.h"
#include "base/process.h"
#include "terminal/interrupt.h"
#include "terminal/raw_mode.h"

namespace kodra {
namespace {

std::mutex g_install_mutex;
bool g_installed = false;  // guarded by g_install_mutex

[[noreturn]] void end_after_interrupt() {
  write_stderr(palette::kShowCursor);
  end_process(0);
}

std::atomic<bool> g_ending{false};

// From here on the main thread can neither put the console back into raw mode, nor hide
// the cursor, nor start another process. Ctrl-C can come as a key and as an event, or
// twice: the first caller ends the process, a later one waits for that, so that the probe's
// job and the console are dealt with once and no other handler runs.
[[noreturn]] void end_for_interrupt() {
  if (g_ending.exchange(true)) {
    for (;;) ::Sleep(INFINITE);
  }
  close_interrupt_gate();
  end_running_child();
  restore_published_terminal_mode();
  end_after_interrupt();
}

// Windows runs console handlers on a thread it starts for the event; it carries the
// watcher's name for debuggers. SetThreadDescription is looked up because Windows 10
// before version 1607 lacks it, and the add-on must load there all the same.
void name_this_thread() {
  using Describe = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  auto describe = reinterpret_cast<Describe>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
  if (describe != nullptr) (void)describe(::GetCurrentThread(), L"ctrl-c");
}

BOOL WINAPI on_console_event(DWORD event) {
  // Closing the window, logging off and shutting down keep Windows' own ending.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  name_this_thread();
  end_for_interrupt();
}

}  // namespace

bool install_interrupt_handler() {
  std::lock_guard<std::mutex> lock(g_install_mutex);
  // Handlers run last registered first: this one comes before Node.js's own.
  if (!g_installed) g_installed = ::SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  return g_installed;
}

void raise_interrupt() {
  // Ctrl-C read as a key makes no console event, and making one (GenerateConsoleCtrlEvent)
  // would reach every process on the console, the package manager that started this one
  // among them. The ending runs on this thread instead, the same as the handler's.
  end_for_interrupt();
}

void wait_for_interrupt_ending() {
  for (int i = 0; i < 30; ++i) ::Sleep(100);
  end_after_interrupt();
}

bool ending_for_signal() { return g_ending.load(); }

// Windows has no job control: a question is never handed a stop or a continuation.
JobControlScope::JobControlScope() = default;
JobControlScope::~JobControlScope() = default;
JobControlScope::Event JobControlScope::take() { return Event::kNone; }
bool JobControlScope::stop(bool) { return false; }

}  // namespace kodra
