// The list question: one entry is highlighted, the cursor starts on the first; Up/Down and
// k/j move it (wrapping at the ends), Home/End jump, Enter chooses. Escape and "q" do not
// leave the list. A list taller than the terminal is shown a page at a time.
#pragma once

#include <string>
#include <vector>

#include "terminal/prompt_machine.h"
#include "terminal/prompt_theme.h"

namespace kodra {

class Selection final : public PromptMachine {
 public:
  // `items` must not be empty.
  Selection(PromptTheme theme, std::string question, std::vector<std::string> items);

  Step feed(const Key& key) override;
  Frame frame(const tty::WindowSize& size) const override;

  std::size_t cursor() const { return cursor_; }

 private:
  PromptTheme theme_;
  std::string question_;
  std::vector<std::string> items_;
  std::size_t cursor_ = 0;
  bool done_ = false;
};

}  // namespace kodra
