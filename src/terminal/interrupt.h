// Ctrl-C: `install_interrupt_handler` makes SIGINT end the process with status 0 after
// showing the cursor again (and putting back the mode of a terminal that a prompt holds in
// raw mode). The work happens on a watcher thread named "ctrl-c", never in the signal
// context. A successful installation happens once per process; a failed one is silent and
// tried again by the next call. Once the watcher starts ending the process it owns the
// terminal and the running probe: see InterruptGate.
#pragma once

#include <sys/types.h>

namespace kodra {

void install_interrupt_handler();

// Whether a handler is in place in this process.
bool interrupt_handler_installed();

// For the main thread after a prompt saw Ctrl-C and raised SIGINT: the watcher thread is
// ending the process, so this only waits for it. Should nothing end the process within
// about three seconds, it shows the cursor and ends the process with status 0 itself.
[[noreturn]] void wait_for_interrupt_ending();

// The lock that the watcher takes, for good, when it starts ending the process. The main
// thread holds it around every step that the ending must not be overtaken by: switching raw
// mode on or back, writing a frame that may hide the cursor, starting a child process and
// reaping it. Once `ending()` is true the holder leaves the terminal and processes alone;
// the watcher kills the watched child's process group, reaps the child, restores the
// terminal's mode and shows the cursor, in that order, and ends the process. Holders must
// not block for long: the watcher waits for the lock only about a second.
class InterruptGate {
 public:
  InterruptGate();
  ~InterruptGate();
  InterruptGate(const InterruptGate&) = delete;
  InterruptGate& operator=(const InterruptGate&) = delete;

  bool ending() const;

  // The started child, leader of its own process group, that the ending must not leave
  // behind; until `forget_child`, only a holder of the gate may reap it.
  void watch_child(pid_t leader);
  void forget_child();
};

}  // namespace kodra
