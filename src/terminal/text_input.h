// The text question: a one-line editor with a default and an optional validator. Enter
// takes the text trimmed of white space at both ends, or the default when nothing is left;
// the validator judges that value, and a rejected one shows its message below the line and
// keeps the question open. A line wider than the terminal scrolls sideways.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "terminal/prompt_machine.h"
#include "terminal/prompt_theme.h"

namespace kodra {

namespace testing {
struct TextInputPeer;
}  // namespace testing

// Success for a value that is accepted; otherwise the error whose text shows below the line.
using TextValidator = std::function<Status(std::string_view)>;

class TextInput final : public PromptMachine {
 public:
  TextInput(PromptTheme theme, std::string question, std::string default_value,
            TextValidator validator);

  Step feed(const Key& key) override;
  Frame frame(const tty::WindowSize& size) const override;

  const std::string& answer() const { return answer_; }

 private:
  friend struct testing::TextInputPeer;  // reads the line being edited (prompt_machine_testing.h)

  std::size_t previous_boundary(std::size_t at) const;
  std::size_t next_boundary(std::size_t at) const;
  Step submit();

  PromptTheme theme_;
  std::string question_;
  std::string default_value_;
  TextValidator validator_;
  std::string text_;
  std::size_t cursor_ = 0;  // a byte offset on a character boundary
  std::optional<std::string> error_;
  bool done_ = false;
  std::string answer_;
};

}  // namespace kodra
