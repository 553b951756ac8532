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
//
// On POSIX systems the same watcher ends the process on SIGTERM, SIGHUP and SIGQUIT through
// the same steps (on a hang-up the terminal is put back only where it is still there), and
// then by the same signal, so that the status is 128 + its number. A signal that was ignored
// when the handler was installed (nohup) stays ignored. SIGTSTP and SIGCONT serve job
// control: a waiting question gives the terminal back before the process stops and takes
// it again when the process is continued (JobControlScope); without one the process just
// stops. Windows has none of these signals.
#pragma once

#include "base/error.h"
#include "terminal/tty.h"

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

// Whether the watcher has begun to end the process for a signal (SIGINT's ending included):
// a failure that the signal caused on the main thread (a read from a terminal that hung up)
// is then no failure to report, and the main thread waits with wait_for_interrupt_ending.
bool ending_for_signal();

// Job control for a waiting question. While a scope lives, a SIGTSTP from outside and every
// SIGCONT are handed to it: `wake()` becomes readable, and `take()` says what to do. A
// request that the question never took is carried out when the scope goes, so a stop is
// never lost. Without job control (Windows, or SIGTSTP ignored at installation) `wake()` is
// tty::kNoTerminal and nothing is handed over.
class JobControlScope {
 public:
  enum class Event { kNone, kSuspend, kContinued };

  JobControlScope();
  ~JobControlScope();
  JobControlScope(const JobControlScope&) = delete;
  JobControlScope& operator=(const JobControlScope&) = delete;

  tty::Terminal wake() const { return wake_; }
  // The next thing to do, oldest first: a stop asked for from outside, or a continuation
  // since the last call (several count as one).
  Event take();
  // Stops the process as SIGTSTP's default would, returning once it has been continued;
  // with `whole_group`, every process of its group, as the terminal does for Ctrl-Z. The
  // caller has given the terminal back first. Afterwards take() reports no continuation
  // for this stop; whether one happened is the result (false: nothing stopped this
  // process, as in a group that no shell controls).
  bool stop(bool whole_group);

 private:
  tty::Terminal wake_ = tty::kNoTerminal;
  unsigned long continues_seen_ = 0;
};

}  // namespace kodra
