// The environment of this process, read as text: on Windows through the wide-character
// calls, so that a value outside the ANSI code page arrives whole, as UTF-8.
#pragma once

#include <optional>
#include <string>

namespace kodra {

// The value of the variable `name`; nothing when it is unset (an empty value is a value).
std::optional<std::string> environment_variable(const std::string& name);

}  // namespace kodra
