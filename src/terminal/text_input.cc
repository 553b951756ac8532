/*
 * Edits a line of UTF-8 text and draws it in a window that scrolls sideways. feed changes text_
 * and cursor_, a byte offset kept on character boundaries; Enter goes through submit, which either
 * stores the answer and sets done_ or leaves an error to show. frame works in display columns
 * instead, using cells_of to translate between bytes and widths.
 */
#include "terminal/text_input.h"

#include <utility>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "terminal/display_width.h"

namespace kodra {
namespace {

// The width of each character of `text`, with its byte offset.
struct Cell {
  std::size_t offset;
  std::size_t width;
};

std::vector<Cell> cells_of(std::string_view text) {
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < text.size();) {
    Utf8Char decoded = decode_utf8(text.substr(i));
    // An invalid sequence is given one column, so it still has a place in the line.
    cells.push_back({i, decoded.valid ? char_width(decoded.code_point) : 1});
    i += decoded.length;
  }
  return cells;
}

}  // namespace

TextInput::TextInput(PromptTheme theme, std::string question, std::string default_value,
                     TextValidator validator)
    : theme_(theme),
      question_(std::move(question)),
      default_value_(std::move(default_value)),
      validator_(std::move(validator)) {}

// Steps back over continuation bytes to the start of a character: in "aé", three bytes long, 3
// goes to 1.
std::size_t TextInput::previous_boundary(std::size_t at) const {
  if (at == 0) return 0;
  --at;
  while (at > 0 && is_utf8_continuation(text_[at])) --at;
  return at;
}

// The end maps to itself, so Delete and Right do nothing there.
std::size_t TextInput::next_boundary(std::size_t at) const {
  if (at >= text_.size()) return text_.size();
  ++at;
  while (at < text_.size() && is_utf8_continuation(text_[at])) ++at;
  return at;
}

PromptMachine::Step TextInput::submit() {
  std::string value(unicode::trim_white_space(text_));
  // The default takes the place of blank input before validation, so it must pass the validator as
  // well.
  if (value.empty()) value = default_value_;
  if (validator_) {
    if (Status accepted = validator_(value); !accepted) {
      // The typed text and cursor stay as they are for correction; the message remains until a
      // submit is accepted.
      error_ = accepted.error().to_string();
      return Step::kContinue;
    }
  }
  error_.reset();
  answer_ = std::move(value);
  done_ = true;
  return Step::kDone;
}

PromptMachine::Step TextInput::feed(const Key& key) {
  if (done_) return Step::kDone;
  switch (key.code) {
    case Key::kCharacter:
      text_.insert(cursor_, key.text);
      // Advances by bytes, not characters, as one key may carry several.
      cursor_ += key.text.size();
      break;
    case Key::kBackspace:
      if (cursor_ > 0) {
        std::size_t start = previous_boundary(cursor_);
        text_.erase(start, cursor_ - start);
        cursor_ = start;
      }
      break;
    case Key::kDelete:
      text_.erase(cursor_, next_boundary(cursor_) - cursor_);
      break;
    case Key::kLeft:
      cursor_ = previous_boundary(cursor_);
      break;
    case Key::kRight:
      cursor_ = next_boundary(cursor_);
      break;
    case Key::kHome:
    case Key::kLineStart:
      cursor_ = 0;
      break;
    case Key::kEnd:
    case Key::kLineEnd:
      cursor_ = text_.size();
      break;
    case Key::kClearToStart:
      text_.erase(0, cursor_);
      cursor_ = 0;
      break;
    case Key::kDeleteWord: {
      // Skips spaces first, then the word before them: "foo bar  " with the cursor at 9 goes to 7,
      // then 4, leaving "foo ". Walking by bytes is enough, since a space never occurs inside a
      // multi-byte character.
      std::size_t start = cursor_;
      while (start > 0 && text_[start - 1] == ' ') --start;
      while (start > 0 && text_[start - 1] != ' ') --start;
      text_.erase(start, cursor_ - start);
      cursor_ = start;
      break;
    }
    case Key::kEnter:
      return submit();
    default:
      break;
  }
  return Step::kContinue;
}

Frame TextInput::frame(const tty::WindowSize& size) const {
  Frame frame;
  if (done_) {
    frame.lines.push_back(theme_.format_answered(question_, answer_));
    frame.cursor_column = display_width(frame.lines[0]);
    return frame;
  }
  std::string prompt = theme_.format_input_prompt(question_, default_value_);
  // An 80-column window with a 29-column prompt leaves 50 for text. When the prompt fills the
  // window, room is 1, because the unsigned subtraction would wrap.
  std::size_t prompt_width = display_width(prompt);
  // One column stays free so the cursor never stands past the last one.
  std::size_t room = size.columns > prompt_width + 1 ? size.columns - prompt_width - 1 : 1;

  std::vector<Cell> cells = cells_of(text_);
  std::size_t cursor_cell = 0;
  while (cursor_cell < cells.size() && cells[cursor_cell].offset < cursor_) ++cursor_cell;
  // The window drops cells from the left only until the cursor fits: with room 5 and the cursor
  // after 8 narrow characters, first becomes 3 and before 5.
  std::size_t first = 0;
  std::size_t before = 0;
  for (std::size_t i = 0; i < cursor_cell; ++i) before += cells[i].width;
  while (before > room && first < cursor_cell) before -= cells[first++].width;
  // Fills up to room from there; a wide character that would only half fit is left out.
  std::size_t last = first;
  std::size_t shown = 0;
  while (last < cells.size() && shown + cells[last].width <= room) shown += cells[last++].width;

  // Turns cell indexes back into byte offsets; an index past the last cell stands for the end of
  // the text.
  std::size_t from = first < cells.size() ? cells[first].offset : text_.size();
  std::size_t to = last < cells.size() ? cells[last].offset : text_.size();
  frame.lines.push_back(prompt + text_.substr(from, to - from));
  frame.cursor_column = prompt_width + before;
  if (error_) frame.lines.push_back(theme_.format_error(*error_));
  return frame;
}

}  // namespace kodra
