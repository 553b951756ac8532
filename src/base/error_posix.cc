#include <cstring>

#include "base/error.h"

namespace kodra {
namespace {

// strerror_r comes in two forms. POSIX's returns 0 or an error number and leaves the text
// in the buffer, and is what macOS and musl declare; GNU's returns the text, and is the only one
// that glibc declares to C++. Overloading on the result takes whichever this C library has. macOS
// fills the buffer for a number it does not know too, and fails with EINVAL.
[[maybe_unused]] const char* text_of(int, const char* buffer) { return buffer; }
[[maybe_unused]] const char* text_of(const char* result, const char*) { return result; }

}  // namespace

Error Error::from_errno(int errno_value) {
  // strerror's text for the value alone: the message never names the path involved.
  char buffer[256] = "";
  const char* text = text_of(strerror_r(errno_value, buffer, sizeof buffer), buffer);
  return Error(errno_message(errno_value, text), ErrorKind::kSystem);
}

}  // namespace kodra
