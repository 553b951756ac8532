// The read loop of a question: reads the keys from an input terminal, feeds them to the
// machine and writes each new frame to the output until the machine is done or Ctrl-C comes.
// The terminal's mode is the caller's business; so is what Ctrl-C leads to.
#pragma once

#include <functional>

#include "base/error.h"
#include "base/output.h"
#include "terminal/interrupt.h"
#include "terminal/prompt_machine.h"
#include "terminal/tty.h"

namespace kodra {

enum class PromptEnd { kAnswered, kInterrupted };

// How the prompts report a terminal that fails them: "IO error: " and the reason, with the
// reason as the cause below.
Error io_error(Error cause);

// Job control as the caller offers it: the signals handed to the question, and the
// terminal's own mode given back before a stop and raw mode taken again after it (false:
// not now, the process is not in the terminal's foreground).
struct JobControl {
  JobControlScope* scope = nullptr;
  std::function<void()> give_back;
  std::function<bool()> take_again;
};

// Reading failures come back as "IO error: <reason>" with the reason as cause; so does the
// end of the input, which no answer can follow. Whatever the ending, the cursor is visible
// again and stands below the question when this returns. With `jobs`, Ctrl-Z and a SIGTSTP
// stop the process with the question given back (cursor shown below it), and once it is
// continued in the foreground the question is drawn anew and goes on as before; without,
// Ctrl-Z is ignored.
Result<PromptEnd> run_prompt(PromptMachine& machine, tty::Terminal input, const Sink& output,
                             const std::function<tty::WindowSize()>& window_size,
                             const JobControl* jobs = nullptr);

}  // namespace kodra
