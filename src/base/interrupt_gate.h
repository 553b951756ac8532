// The lock that the interrupt watcher takes, for good, when it starts ending the process
// after Ctrl-C. The main thread holds it around every step that the ending must not be
// overtaken by: switching raw mode on or back, writing a frame that may hide the cursor,
// starting a child process and reaping it. Once `ending()` is true the holder leaves the
// terminal and processes alone. Holders must not block for long: the watcher waits for the
// lock only about a second.
#pragma once

namespace kodra {

class InterruptGate {
 public:
  InterruptGate();
  ~InterruptGate();
  InterruptGate(const InterruptGate&) = delete;
  InterruptGate& operator=(const InterruptGate&) = delete;

  bool ending() const;
};

// For the watcher: marks the process as ending, then takes the gate and keeps it, waiting
// about a second for a holder to let go. `ending()` is true from the start, so that a holder
// that outlasts the wait still sees it the next time it takes the gate.
void close_interrupt_gate();

}  // namespace kodra
