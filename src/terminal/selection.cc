/*
 * Keeps a highlighted index over a fixed list and turns it into frames. feed moves cursor_ or sets
 * done_ on Enter, and frame reads both to draw either the page that holds the cursor or the
 * answered line. The index stays within the list only because the list is not empty.
 */
#include "terminal/selection.h"

#include <algorithm>
#include <utility>

#include "terminal/display_width.h"

namespace kodra {

Selection::Selection(PromptTheme theme, std::string question, std::vector<std::string> items)
    : theme_(theme), question_(std::move(question)), items_(std::move(items)) {}

PromptMachine::Step Selection::feed(const Key& key) {
  // Later keys must not move the cursor, since frame takes the answer from it.
  if (done_) return Step::kDone;
  std::size_t count = items_.size();
  bool up = key.code == Key::kUp || (key.code == Key::kCharacter && key.text == "k");
  bool down = key.code == Key::kDown || (key.code == Key::kCharacter && key.text == "j");
  if (up) {
    // The index is unsigned, so 0 is handled apart: with three entries, Up from 0 gives 2.
    cursor_ = cursor_ == 0 ? count - 1 : cursor_ - 1;
  } else if (down) {
    cursor_ = cursor_ + 1 == count ? 0 : cursor_ + 1;
  } else if (key.code == Key::kHome) {
    cursor_ = 0;
  } else if (key.code == Key::kEnd) {
    cursor_ = count - 1;
  } else if (key.code == Key::kEnter) {
    done_ = true;
    return Step::kDone;
  }
  return Step::kContinue;
}

Frame Selection::frame(const tty::WindowSize& size) const {
  Frame frame;
  if (done_) {
    frame.lines.push_back(theme_.format_answered(question_, items_[cursor_]));
    frame.cursor_column = display_width(frame.lines[0]);
    return frame;
  }
  // The highlight marks the position, so the terminal's own cursor is hidden.
  frame.cursor_visible = false;
  frame.lines.push_back(theme_.format_prompt(question_));
  // The question line takes one row; the entries get the rest, a page at a time.
  std::size_t page = std::max<std::size_t>(size.rows > 1 ? size.rows - 1 : 1, 1);
  // Integer division rounds down to the start of the cursor's page: with 5 rows a page is 4, so
  // cursor 9 of 10 entries shows 8 up to but not including 10.
  std::size_t first = cursor_ / page * page;
  std::size_t last = std::min(items_.size(), first + page);
  for (std::size_t i = first; i < last; ++i) {
    frame.lines.push_back(theme_.format_item(items_[i], i == cursor_));
  }
  return frame;
}

}  // namespace kodra
