// The one error type: a message and the ordered chain of causes below it, printed as
// "message: cause: cause", and a kind that says what went wrong without reading the text.
// Operations return their value or an Error; the lowest layer creates it with the system's
// reason and its kind, and callers only wrap it in a clause of their own, which keeps the kind.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace kodra {

enum class ErrorKind {
  kInvalidInput,  // what was given (an option, a name, a template's text) cannot be used
  kSystem,        // the operating system or a device failed the request
  kRefused,       // a "no" stops the run: the user's answer, or a switch answering for them
  kInterrupted,   // Ctrl-C: the interrupt handler is already ending the process
};

class Error {
 public:
  explicit Error(std::string message, ErrorKind kind = ErrorKind::kInvalidInput)
      : message_(std::move(message)), kind_(kind) {}

  // The operating system's description of `errno_value` followed by " (os error N)", in
  // the system's own words and numbers, of kind kSystem. POSIX builds only.
  static Error from_errno(int errno_value);
  // The same for a Windows system error code (GetLastError's), in Windows' own words:
  // "The directory is not empty. (os error 145)". Windows builds only.
  static Error from_system_error(std::uint32_t code);

  // A new error whose message is `context` and whose first cause is this error.
  Error wrap(std::string context) const&;
  Error wrap(std::string context) &&;

  const std::string& message() const { return message_; }
  const std::vector<std::string>& causes() const { return causes_; }
  ErrorKind kind() const { return kind_; }

  // The message followed by each cause, every cause preceded by ": ".
  std::string to_string() const;

  bool operator==(const Error&) const = default;

 private:
  std::string message_;
  std::vector<std::string> causes_;
  ErrorKind kind_;
};

// The message of Error::from_errno: `text` (the system's description of `errno_value`), then
// " (os error N)"; "Unknown error N" in place of a text that is missing or empty.
std::string errno_message(int errno_value, const char* text);

template <typename T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error(std::move(message)));
}
inline std::unexpected<Error> fail(Error error) { return std::unexpected<Error>(std::move(error)); }

}  // namespace kodra
