// Ctrl-C: `install_interrupt_handler` makes SIGINT end the process with status 0 after
// showing the cursor again (and putting back the mode of a terminal that a prompt holds in
// raw mode). The work happens on a watcher thread named "ctrl-c", never in the signal
// context. A successful installation happens once per process; a failed one is silent and
// tried again by the next call. Once the watcher starts ending the process it owns the
// terminal and the running probe: it takes the InterruptGate (base/interrupt_gate.h) for
// good, kills and reaps the running probe with its group, restores the terminal's mode and
// shows the cursor, in that order, and ends the process. On Windows the handler is a console
// control handler for Ctrl-C and Ctrl-Break, run on a thread that Windows starts for the
// event; the ending is the same, the probe's job object taking the place of its group.
#pragma once

#include "base/error.h"

namespace kodra {

// What a prompt returns after Ctrl-C: the handler is already ending the process, so whoever
// receives it prints nothing and waits for that ending.
inline Error interrupted_error() { return Error("interrupted", ErrorKind::kInterrupted); }

// Whether a handler is in place in this process afterwards.
bool install_interrupt_handler();

// For a prompt that read Ctrl-C as a key in raw mode: sends this process the interrupt that
// the key would have made, so that the handler ends the process. On Windows, where such an
// event would reach every process on the console, it runs the handler's ending on the
// calling thread instead and does not return.
void raise_interrupt();

// For the main thread after a prompt saw Ctrl-C and raised SIGINT: the watcher thread is
// ending the process, so this only waits for it. Should nothing end the process within
// about three seconds, it shows the cursor and ends the process with status 0 itself.
[[noreturn]] void wait_for_interrupt_ending();

}  // namespace kodra
