/*
 * Applies a change with setenv, whose last argument 1 replaces an existing value, or with
 * unsetenv.
 */
#include <stdlib.h>

#include "testing/environment_testing.h"

namespace kodra::testing {

void set_variable(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace kodra::testing
