// The three questions on the terminal, drawn on standard error in the prompt theme with keys
// read in raw mode from standard input when it is a terminal, otherwise from the controlling
// terminal (tty.h). Each returns the answer or an "IO error: <reason>" error (standard error
// not a terminal, a failed or ended read). The terminal's mode is restored on every path.
// Ctrl-C restores it, hands the process to the interrupt handler's ending (interrupt.h) and
// returns `interrupted_error()`.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace kodra {

// The typed text trimmed of white space at both ends, or `default_value` for an empty line.
// `validator` (may be empty) judges the value as TextInput's does (text_input.h).
Result<std::string> prompt_text(std::string_view question, std::string_view default_value,
                                std::function<Status(std::string_view)> validator);

// The index of the chosen item; the cursor starts on the first.
Result<std::size_t> prompt_select(std::string_view question, const std::vector<std::string>& items);

// Yes or no; Enter answers no.
Result<bool> prompt_confirm(std::string_view question);

}  // namespace kodra
