// The yes/no question, answered by one key: "y" or "Y" is yes, "n" or "N" is no, Enter is
// the default, no. Every other key is ignored.
#pragma once

#include <string>

#include "terminal/prompt_machine.h"
#include "terminal/prompt_theme.h"

namespace kodra {

class Confirmation final : public PromptMachine {
 public:
  Confirmation(PromptTheme theme, std::string question);

  Step feed(const Key& key) override;
  Frame frame(const tty::WindowSize& size) const override;

  bool answer() const { return answer_; }

 private:
  PromptTheme theme_;
  std::string question_;
  bool answer_ = false;
  bool done_ = false;
};

}  // namespace kodra
