/*
 * Wrapping moves the old message to the front of the causes and the older causes behind it, so
 * printing them in order runs from the outermost clause to the innermost reason.
 */
#include "base/error.h"

namespace kodra {

// The copy is a temporary, so this reaches the && overload rather than itself, and the original
// error stays intact.
Error Error::wrap(std::string context) const& { return Error(*this).wrap(std::move(context)); }

Error Error::wrap(std::string context) && {
  Error outer(std::move(context), kind_);
  outer.causes_.reserve(causes_.size() + 1);
  outer.causes_.push_back(std::move(message_));
  for (std::string& cause : causes_) outer.causes_.push_back(std::move(cause));
  return outer;
}

std::string Error::to_string() const {
  std::string text = message_;
  for (const std::string& cause : causes_) {
    text += ": ";
    text += cause;
  }
  return text;
}

std::string errno_message(int errno_value, const char* text) {
  const std::string number = std::to_string(errno_value);
  std::string message = text != nullptr && *text != '\0' ? text : "Unknown error " + number;
  return message + " (os error " + number + ")";
}

}  // namespace kodra
