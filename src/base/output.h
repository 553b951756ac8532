// Writing the scaffolder's texts to standard output and standard error, and ending the
// process. Writes go straight to the descriptors (no stdio buffer), whole, repeating
// interrupted and would-block writes, so nothing is lost when the process ends. A write to
// standard output that fails is remembered (and later ones are skipped) for the top of the
// run to report; failures on standard error have nowhere to be told.
#pragma once

#include <functional>
#include <string_view>

namespace kodra {

// Something that takes text to show; the real ones write to fd 1 or fd 2, tests collect.
using Sink = std::function<void(std::string_view)>;

void write_stdout(std::string_view text);
// The errno of the first write to standard output that failed in this process, or 0.
int stdout_failure();
void write_stderr(std::string_view text);
Sink stdout_sink();
Sink stderr_sink();

// Ends the process with `status` after flushing what stdio may hold. The process is ended
// with _exit: the normal exit path would run clean-up code of the hosting Node.js while
// its own threads are still working.
[[noreturn]] void end_process(int status);

// Ends the process the way a command-line tool ends whose reader has gone: by SIGPIPE's
// default action, quietly.
[[noreturn]] void end_process_for_broken_pipe();

}  // namespace kodra
