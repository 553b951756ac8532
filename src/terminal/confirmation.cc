/*
 * Runs a yes/no question as a small state machine: feed() takes one key at a time until one of
 * them sets answer_ and done_, and frame() draws the prompt or the answered line from that state.
 */
#include "terminal/confirmation.h"

#include <utility>

#include "terminal/display_width.h"

namespace kodra {
namespace {

// Serves both Enter and the default shown in the prompt, so the two agree.
constexpr bool kDefaultAnswer = false;

}  // namespace

Confirmation::Confirmation(PromptTheme theme, std::string question)
    : theme_(theme), question_(std::move(question)) {}

PromptMachine::Step Confirmation::feed(const Key& key) {
  // Keys after the answer can't change it.
  if (done_) return Step::kDone;
  if (key.code == Key::kEnter) {
    answer_ = kDefaultAnswer;
  } else if (key.code == Key::kCharacter && (key.text == "y" || key.text == "Y")) {
    answer_ = true;
  } else if (key.code == Key::kCharacter && (key.text == "n" || key.text == "N")) {
    answer_ = false;
  } else {
    return Step::kContinue;
  }
  done_ = true;
  return Step::kDone;
}

Frame Confirmation::frame(const tty::WindowSize&) const {
  Frame frame;
  if (done_) {
    frame.lines.push_back(theme_.format_confirm_answered(question_, answer_));
    frame.cursor_column = display_width(frame.lines[0]);
    return frame;
  }
  frame.lines.push_back(theme_.format_confirm_prompt(question_, kDefaultAnswer));
  // There is no text to edit, so no cursor is shown while waiting.
  frame.cursor_visible = false;
  frame.cursor_column = display_width(frame.lines[0]);
  return frame;
}

}  // namespace kodra
