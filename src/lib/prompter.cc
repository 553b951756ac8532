/*
 * Connects the Prompter interface to the terminal's prompt functions, passing each question and
 * its result through unchanged.
 */
#include "lib/prompter.h"

#include "terminal/prompt.h"

namespace kodra {
namespace {

class TerminalPrompter final : public Prompter {
 public:
  Result<std::string> text(std::string_view question, std::string_view default_value,
                           const Validator& validator) override {
    return prompt_text(question, default_value, validator);
  }
  Result<std::size_t> select(std::string_view question,
                             const std::vector<std::string>& items) override {
    return prompt_select(question, items);
  }
  Result<bool> confirm(std::string_view question) override { return prompt_confirm(question); }
};

}  // namespace

// The class is local to this source, so other code gets one only here and owns it through the base
// pointer.
std::unique_ptr<Prompter> terminal_prompter() { return std::make_unique<TerminalPrompter>(); }

}  // namespace kodra
