// A question as a state machine: it is fed one key at a time and tells what to draw. The
// read loop (prompt_loop.h) owns the terminal; the machines know nothing about it, so tests
// feed keys and compare frames. Ctrl-C never reaches a machine: the loop handles it.
#pragma once

#include "terminal/frame.h"
#include "terminal/key_decoder.h"
#include "terminal/tty.h"

namespace kodra {

class PromptMachine {
 public:
  enum class Step { kContinue, kDone };

  virtual ~PromptMachine() = default;
  virtual Step feed(const Key& key) = 0;
  // What to show now on a terminal of `size`; once done, the answered line.
  virtual Frame frame(const tty::WindowSize& size) const = 0;
};

}  // namespace kodra
