// Writing the scaffolder's texts to standard output and standard error, and ending the
// process. Writes go straight to the descriptors (no stdio buffer; on Windows a console gets
// them as UTF-16 with its VT processing on, or, where it refuses that, with the sequences
// made console calls (base/windows_console_writer.h); anything else byte for byte), whole,
// repeating interrupted and would-block writes, so nothing is lost when the process ends. A
// write to standard output that fails is remembered (and later ones are skipped) for the
// top of the run to report; failures on standard error have nowhere to be told.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "base/error.h"

namespace kodra {

// Something that takes text to show; the real ones write to standard output or error, tests
// collect.
using Sink = std::function<void(std::string_view)>;

// Why a write to standard output failed: the system's reason, and whether the reader had
// gone (a broken pipe), which ends a command-line tool quietly.
struct OutputFailure {
  Error reason;
  bool reader_gone = false;
};

void write_stdout(std::string_view text);
// The first write to standard output that failed in this process, if one did.
std::optional<OutputFailure> stdout_failure();
void write_stderr(std::string_view text);
Sink stdout_sink();
Sink stderr_sink();

// Puts back what writing changed in the modes of the terminal written to, for a run that
// ends by returning to Node.js: a Windows console's VT processing as it was found (the
// console belongs to the shell). Nothing on Linux, where writing changes no mode.
void restore_output_modes();

// Ends the process with `status` after flushing what stdio may hold. The process is ended
// at once (_exit; TerminateProcess on Windows): the normal exit path would run clean-up code
// of the hosting Node.js while its own threads are still working. The output modes are put
// back first (restore_output_modes), for good.
[[noreturn]] void end_process(int status);

// Ends the process the way a command-line tool ends whose reader has gone, quietly: by
// SIGPIPE's default action; on Windows, which has no such signal, with status 1.
[[noreturn]] void end_process_for_broken_pipe();

}  // namespace kodra
