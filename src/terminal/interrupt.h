// Ctrl-C: `install_interrupt_handler` makes SIGINT end the process with status 0 after
// showing the cursor again (and putting back the mode of a terminal that a prompt holds in
// raw mode). The work happens on a watcher thread named "ctrl-c", never in the signal
// context. A successful installation happens once per process; a failed one is silent and
// tried again by the next call.
#pragma once

namespace kodra {

void install_interrupt_handler();

// Whether a handler is in place in this process.
bool interrupt_handler_installed();

// For the main thread after a prompt saw Ctrl-C and raised SIGINT: the watcher thread is
// ending the process, so this only waits for it. Should nothing end the process within
// about three seconds, it shows the cursor and ends the process with status 0 itself.
[[noreturn]] void wait_for_interrupt_ending();

}  // namespace kodra
