/*
 * Sets the variable from wide text; a null value pointer deletes it.
 */
#include "base/win32.h"
#include "testing/environment_testing.h"

namespace kodra::testing {

void set_variable(const std::string& name, const std::optional<std::string>& value) {
  // The converted strings are temporaries that live until the call ends, so both pointers stay
  // valid.
  SetEnvironmentVariableW(win32::wide(name).c_str(), value ? win32::wide(*value).c_str() : nullptr);
}

}  // namespace kodra::testing
