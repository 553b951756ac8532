/*
 * Builds the bytes that repaint a block of lines, returning them instead of writing them. Each
 * draw stores the wrapped rows above and below the cursor: the next draw climbs by the first
 * count, abandon descends by the second. The strings must therefore reach the terminal in call
 * order.
 */
#include "terminal/frame.h"

#include <algorithm>

#include "terminal/display_width.h"

namespace kodra {
namespace {

std::string move(std::size_t count, char direction) {
  // Terminals read a parameter of 0 as 1, so a zero count must send nothing.
  if (count == 0) return "";
  return "\x1b[" + std::to_string(count) + direction;
}

std::size_t rows_of(std::size_t width, std::size_t columns) {
  return width == 0 ? 1 : (width + columns - 1) / columns;
}

}  // namespace

std::string FrameWriter::draw(const Frame& frame, std::size_t columns) {
  columns = std::max<std::size_t>(columns, 1);
  std::string out;
  // The flags have opposite meanings, so equality means the visibility has to change.
  if (frame.cursor_visible == cursor_hidden_) {
    out += frame.cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_hidden_ = !frame.cursor_visible;
  }
  if (drawn_) out += move(cursor_row_, 'A') + "\r\x1b[J";

  std::size_t row = 0;
  std::size_t cursor_row = 0;
  std::size_t cursor_col = 0;
  for (std::size_t i = 0; i < frame.lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += frame.lines[i];
    std::size_t rows = rows_of(display_width(frame.lines[i]), columns);
    if (i == frame.cursor_line) {
      // A cursor just past a full last row would stand on a row that does not exist yet.
      cursor_row = row + std::min(frame.cursor_column / columns, rows - 1);
      cursor_col = std::min(frame.cursor_column - (cursor_row - row) * columns, columns - 1);
    }
    row += rows;
  }
  std::size_t last_row = row == 0 ? 0 : row - 1;
  cursor_row = std::min(cursor_row, last_row);
  out += move(last_row - cursor_row, 'A') + "\r" + move(cursor_col, 'C');
  cursor_row_ = cursor_row;
  rows_below_ = last_row - cursor_row;
  drawn_ = true;
  return out;
}

std::string FrameWriter::finish(const Frame& frame, std::size_t columns) {
  std::string out = draw(frame, columns);
  out += abandon();
  return out;
}

std::string FrameWriter::abandon() {
  std::string out;
  if (drawn_) out += move(rows_below_, 'B') + "\r\n";
  if (cursor_hidden_) out += "\x1b[?25h";
  // With the frame forgotten, the next draw erases nothing and a repeated call returns an empty
  // string.
  drawn_ = false;
  cursor_hidden_ = false;
  cursor_row_ = 0;
  rows_below_ = 0;
  return out;
}

}  // namespace kodra
