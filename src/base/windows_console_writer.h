// Text meant for a terminal, written onto a Windows console that has no virtual-terminal
// processing (the legacy console, consoles before Windows 10): the escape sequences that the
// program writes become console calls instead of "←[33m" on the screen. Colours become the
// console's text attributes (bold as intensity), cursor movement and erasing become cursor
// positions and blanked cells, and hiding the cursor hides it; any other sequence is dropped.
// Such a console wraps a line as soon as its last column is written, where a terminal waits
// for the next character: the writer keeps the cursor on that last column until then, so
// that a prompt's frame redraws in place as on a terminal. Pure: the console is the
// caller's (output_win.cc), and tests hand it a simulated one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kodra::windows {

// The console's screen buffer as GetConsoleScreenBufferInfo tells it.
struct ConsoleState {
  int width = 80;   // cells per row
  int height = 25;  // rows
  int x = 0;        // the cursor
  int y = 0;
  std::uint16_t attributes = 0x07;  // what is written now: grey on black
};

// The console calls that the writer makes, each as its Windows call does; `write` and the
// others report a failure as the system's error code (0 for none).
class LegacyConsole {
 public:
  virtual ~LegacyConsole() = default;
  virtual std::optional<ConsoleState> state() = 0;
  // WriteConsoleW with processed output: "\r" and "\n" move the cursor, which wraps at the
  // end of a row and scrolls the buffer at its end.
  virtual std::uint32_t write(std::u16string_view text) = 0;
  virtual void move_cursor(int x, int y) = 0;
  // `cells` blanks from (x, y) on, row after row, with `attributes`.
  virtual void blank(int x, int y, long cells, std::uint16_t attributes) = 0;
  virtual void set_attributes(std::uint16_t attributes) = 0;
  virtual void show_cursor(bool visible) = 0;
};

class ConsoleWithoutVt {
 public:
  // Writes `text` (UTF-8, sequences and all) onto `console`: 0, or the error code of the
  // write that failed. A sequence that `text` begins and does not end is finished by the
  // next text.
  std::uint32_t write(std::string_view text, LegacyConsole& console);

  // Puts back the attributes that the first write found and shows the cursor if it was
  // hidden: the console belongs to the shell.
  void restore(LegacyConsole& console);

 private:
  std::uint32_t write_text(std::string_view text, LegacyConsole& console);
  void perform(std::string_view sequence, LegacyConsole& console);
  void select_graphics(std::string_view parameters, LegacyConsole& console);
  std::uint16_t attributes() const;

  std::string sequence_;                  // an escape sequence begun and not yet ended
  std::optional<std::uint16_t> found_;    // the attributes of the first write
  int color_ = -1;                        // 0 to 7 in the terminal's order; -1: the console's own
  bool bright_ = false;
  bool bold_ = false;
  bool at_row_end_ = false;  // the last column was written; the cursor waits on it
  bool cursor_hidden_ = false;
};

}  // namespace kodra::windows
