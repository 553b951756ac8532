// String values of the Windows registry, where installers record what they installed.
// Other systems have no registry: every lookup there finds nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kodra {

// Where a key is looked up: the machine's keys as 32-bit programs see them (on 64-bit
// Windows, the WOW6432Node view, where 32-bit installers write), or the current user's.
enum class RegistryView { kMachine32Bit, kCurrentUser };

// The string value `name` of the key `key` ("\"-separated below the view's root), as
// UTF-8; nothing when the key or the value is missing, is no string, or cannot be read.
std::optional<std::string> registry_string(RegistryView view, std::string_view key,
                                           std::string_view name);

}  // namespace kodra
