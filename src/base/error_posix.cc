#include <cstring>

#include "base/error.h"

namespace kodra {

Error Error::from_errno(int errno_value) {
  // strerror's text for the value alone: the message never names the path involved.
  char buffer[256];
  const char* text = strerror_r(errno_value, buffer, sizeof buffer);
  return Error(std::string(text) + " (os error " + std::to_string(errno_value) + ")",
               ErrorKind::kSystem);
}

}  // namespace kodra
