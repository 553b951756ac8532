// The read loop of a question: reads the keys from an input terminal, feeds them to the
// machine and writes each new frame to the output until the machine is done or Ctrl-C comes.
// The terminal's mode is the caller's business; so is what Ctrl-C leads to.
#pragma once

#include <functional>

#include "base/error.h"
#include "base/output.h"
#include "terminal/prompt_machine.h"
#include "terminal/tty.h"

namespace kodra {

enum class PromptEnd { kAnswered, kInterrupted };

// How the prompts report a terminal that fails them: "IO error: " and the reason, with the
// reason as the cause below.
Error io_error(Error cause);

// Reading failures come back as "IO error: <reason>" with the reason as cause; so does the
// end of the input, which no answer can follow. Whatever the ending, the cursor is visible
// again and stands below the question when this returns.
Result<PromptEnd> run_prompt(PromptMachine& machine, tty::Terminal input, const Sink& output,
                             const std::function<tty::WindowSize()>& window_size);

}  // namespace kodra
