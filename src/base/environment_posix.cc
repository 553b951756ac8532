/*
 * Copies a variable's value out of the process environment into an owned string. The home
 * directory takes that route first, then falls back to the user database entry of the real user
 * ID.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "base/environment.h"

namespace kodra {

std::optional<std::string> environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> home_directory() {
  if (std::optional<std::string> home = environment_variable("HOME"); home && !home->empty()) {
    return home;
  }
  // Backs the strings that `entry` points into, so it must live until pw_dir has been copied.
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry yields 0 with `found` null, so the return value alone does not decide.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace kodra
