// Setting a variable of this process's environment for the length of a test: the previous
// value (or its absence) comes back when the guard goes. On Windows the variable is set
// through the wide-character call, as another program would hand it down.
#pragma once

#include <optional>
#include <string>

namespace kodra::testing {

class ScopedVariable {
 public:
  // Sets `name` to `value`, or unsets it when `value` is empty (not the empty text).
  ScopedVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The platform's half: sets or (with nothing) unsets one variable.
void set_variable(const std::string& name, const std::optional<std::string>& value);

}  // namespace kodra::testing
