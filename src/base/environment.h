// The environment of this process, read as text: on Windows through the wide-character
// calls, so that a value outside the ANSI code page arrives whole, as UTF-8.
#pragma once

#include <optional>
#include <string>

namespace kodra {

// The value of the variable `name`; nothing when it is unset (an empty value is a value).
std::optional<std::string> environment_variable(const std::string& name);

// The user's home directory: HOME (USERPROFILE on Windows) when it is set and not empty;
// otherwise, on POSIX systems, the one the user database gives. Nothing when neither says.
std::optional<std::string> home_directory();

}  // namespace kodra
