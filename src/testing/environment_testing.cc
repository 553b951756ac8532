/*
 * Saves a variable's prior state when constructed, overwrites it, and writes the saved state back
 * when destroyed.
 */
#include "testing/environment_testing.h"

#include <utility>

#include "base/environment.h"

namespace kodra::testing {

// previous_ is read through name_ because the parameter has been moved from, so name_ must stay
// declared first.
ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), previous_(environment_variable(name_)) {
  set_variable(name_, value);
}

ScopedVariable::~ScopedVariable() { set_variable(name_, previous_); }

}  // namespace kodra::testing
