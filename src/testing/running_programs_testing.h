// Which programs run on this machine, by the name of their executable, for tests that check
// that what a probe started has ended. Windows only.
#pragma once

#include <string_view>

namespace kodra::testing {

// How many processes run the program `name`.exe right now.
int processes_running(std::string_view name);

// Whether none does, waiting up to two seconds for a killed one to go.
bool none_running(std::string_view name);

}  // namespace kodra::testing
