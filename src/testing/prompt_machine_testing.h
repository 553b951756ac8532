// Feeding typed bytes to a prompt machine in tests, the way the read loop does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/prompt_machine.h"
#include "terminal/text_input.h"

namespace kodra {

namespace testing {

// The line a text question is editing, and where the cursor stands in it (a byte offset).
struct TextInputPeer {
  static const std::string& text(const TextInput& input) { return input.text_; }
  static std::size_t cursor(const TextInput& input) { return input.cursor_; }
};

}  // namespace testing

// Decodes `bytes` into keys (a trailing lone ESC counts as Escape) and feeds them until the
// machine is done; returns whether it is.
bool type_keys(PromptMachine& machine, std::string_view bytes);

}  // namespace kodra
