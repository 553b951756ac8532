// Feeding typed bytes to a prompt machine in tests, the way the read loop does.
#pragma once

#include <string_view>

#include "terminal/prompt_machine.h"

namespace kodra {

// Decodes `bytes` into keys (a trailing lone ESC counts as Escape) and feeds them until the
// machine is done; returns whether it is.
bool type_keys(PromptMachine& machine, std::string_view bytes);

}  // namespace kodra
