// The three kinds of question the flow asks. The real prompter draws on the terminal;
// tests hand the flow a scripted one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace kodra {

class Prompter {
 public:
  // Success for an accepted value; otherwise the error that says why it is not.
  using Validator = std::function<Status(std::string_view)>;

  virtual ~Prompter() = default;
  // The typed text trimmed at both ends, or `default_value` for an empty line; `validator`
  // (when set) judges both, and a rejected value is asked for again.
  virtual Result<std::string> text(std::string_view question, std::string_view default_value,
                                   const Validator& validator) = 0;
  // The index of the chosen item; the cursor starts on the first.
  virtual Result<std::size_t> select(std::string_view question,
                                     const std::vector<std::string>& items) = 0;
  // Yes or no; Enter answers no.
  virtual Result<bool> confirm(std::string_view question) = 0;
};

std::unique_ptr<Prompter> terminal_prompter();

}  // namespace kodra
