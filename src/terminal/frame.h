// What a prompt shows at one moment, and the writer that puts it on the terminal. A frame is
// its lines (styled text, each may wrap) and where the cursor stands; `FrameWriter` returns
// the bytes that replace the frame drawn before by the new one, so the prompt is redrawn in
// place. Widths ignore colour sequences.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kodra {

struct Frame {
  std::vector<std::string> lines;
  std::size_t cursor_line = 0;
  std::size_t cursor_column = 0;  // in cells from the start of the line
  bool cursor_visible = true;

  bool operator==(const Frame&) const = default;
};

class FrameWriter {
 public:
  // The bytes that replace the previous frame with `frame` on a terminal `columns` wide.
  std::string draw(const Frame& frame, std::size_t columns);
  // Draws the last frame and leaves the cursor, visible, at the start of the line below it.
  std::string finish(const Frame& frame, std::size_t columns);
  // Leaves whatever is drawn as it is, with the cursor visible on the line below it.
  std::string abandon();

 private:
  bool drawn_ = false;
  bool cursor_hidden_ = false;
  std::size_t cursor_row_ = 0;  // rows between the frame's first row and the cursor
  std::size_t rows_below_ = 0;  // rows of the frame below the cursor
};

}  // namespace kodra
