// Running one external program to completion and capturing what it prints. The program is
// looked up in a given search path (the value of PATH); its standard input is the null
// device and both output streams go to pipes, so nothing it writes reaches the terminal.
// Every child is waited for: on a timeout or any early return it is killed, with every
// process in its group, and reaped. Ctrl-C does the same through end_running_child, which
// the interrupt watcher calls once it holds the InterruptGate (base/interrupt_gate.h).
//
// On Windows the search follows PATH and PATHEXT (base/windows_program_search.h), a batch
// file runs through cmd.exe (base/windows_command_line.h; arguments that cmd.exe would
// change are not passed, and the program counts as not started), the child has no console
// of its own, and the group is a job object that kills every process in it when it closes.
// `Exited::signaled` is never set there; `code` is the exit code.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kodra {

// At most this much of standard output is kept; the rest is read and dropped.
inline constexpr std::size_t kMaxCapturedOutput = 64 * 1024;

// The program could not be started: not found in the search path, not executable, or the
// spawn itself failed.
struct NotStarted {};

// The program ended on its own.
struct Exited {
  bool signaled = false;  // ended by a signal rather than by exiting
  int code = 0;           // the exit status, or the signal number when `signaled`
  std::string stdout_bytes;

  bool succeeded() const { return !signaled && code == 0; }
};

// The program was still running when the time limit passed; it has been killed with its
// process group and reaped.
struct TimedOut {};

using ProcessOutcome = std::variant<NotStarted, Exited, TimedOut>;

// Runs `program` with `args` (argv[0] is `program` itself) in a process group of its own
// and waits for it, at most `time_limit`. What it leaves running after it has ended on its
// own is not waited for. A `program` without a "/" is searched in the directories of `search_path`
// in order, an empty entry meaning the current directory; the child inherits the
// environment of this process.
ProcessOutcome run_process(std::string_view program, std::span<const std::string_view> args,
                           std::string_view search_path, std::chrono::milliseconds time_limit);

// Whether run_process would find `program` in `search_path` to start it.
bool can_start(std::string_view program, std::string_view search_path);

// The search path of this process: its PATH, or where the system looks without one
// ("/bin:/usr/bin", as execvp does; nothing on Windows).
std::string search_path_of_this_process();

// For the interrupt watcher, after close_interrupt_gate: kills the process group of the child
// that run_process is waiting for, if any, and reaps the child, so that nothing the
// scaffolder started outlives it.
void end_running_child();

}  // namespace kodra
