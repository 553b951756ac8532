// Results as the text that tests compare: "success", or the error with its causes.
#pragma once

#include <string>

#include "base/error.h"

namespace kodra::testing {

template <typename T>
std::string error_of(const std::expected<T, Error>& result) {
  return result ? std::string("success") : result.error().to_string();
}

}  // namespace kodra::testing
