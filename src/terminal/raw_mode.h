// Raw mode as an object: `RawMode::enable` puts a terminal into raw mode and the object puts
// the previous mode back when it goes (or at `restore`), on every path. While it is active
// the saved mode is published so that the interrupt watcher thread can put it back before it
// ends the process. Both switches happen under the InterruptGate: after Ctrl-C, `enable`
// fails with `interrupted_error()` (terminal/interrupt.h) instead.
#pragma once

#include "base/error.h"
#include "terminal/tty.h"

namespace kodra {

class RawMode {
 public:
  static Result<RawMode> enable(tty::Terminal terminal);

  RawMode(RawMode&& other) noexcept;
  RawMode& operator=(RawMode&&) = delete;
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode() { restore(); }

  // Puts the saved mode back now; later calls do nothing.
  void restore();

  // For job control: the saved mode for now, with the object still active (pause), and raw
  // mode again (resume), which happens only while the process is in the terminal's
  // foreground and not being ended: whether it did.
  void pause();
  bool resume();

 private:
  RawMode(tty::Terminal terminal, const tty::Mode& saved) : terminal_(terminal), saved_(saved) {}

  tty::Terminal terminal_ = tty::kNoTerminal;
  tty::Mode saved_{};
};

// For the interrupt watcher thread: puts back the mode that an active RawMode saved, if any,
// and only while the process is in the terminal's foreground. On POSIX systems the calling
// thread must have SIGTTOU blocked.
void restore_published_terminal_mode();

}  // namespace kodra
