#include "base/windows_console_writer.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/windows_text.h"

namespace kodra::windows {
namespace {

constexpr char kEscape = '\x1b';

constexpr std::uint16_t kBlue = 0x1;
constexpr std::uint16_t kGreen = 0x2;
constexpr std::uint16_t kRed = 0x4;
constexpr std::uint16_t kIntensity = 0x8;
constexpr std::uint16_t kForeground = 0xF;

// A terminal's colour number (1 red, 2 green, 4 blue as bits) as the console's bits.
std::uint16_t console_color(int color) {
  return static_cast<std::uint16_t>(((color & 1) != 0 ? kRed : 0) |
                                    ((color & 2) != 0 ? kGreen : 0) |
                                    ((color & 4) != 0 ? kBlue : 0));
}

// The numbers of a sequence's parameters, an empty one as 0.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> values;
  std::size_t start = 0;
  while (start <= parameters.size()) {
    std::size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    int value = 0;
    std::from_chars(parameters.data() + start, parameters.data() + end, value);
    values.push_back(value);
    start = end + 1;
  }
  return values;
}

// Whether `sequence` (from its ESC on) is whole: a control sequence ends with a byte from
// "@" to "~" after its parameters, any other escape with the byte after ESC.
bool complete(std::string_view sequence) {
  if (sequence.size() < 2) return false;
  if (sequence[1] != '[') return true;
  const auto last = static_cast<unsigned char>(sequence.back());
  return sequence.size() > 2 && last >= 0x40 && last <= 0x7E;
}

}  // namespace

std::uint16_t ConsoleWithoutVt::attributes() const {
  const std::uint16_t found = found_.value_or(0x07);
  std::uint16_t foreground = color_ < 0 ? static_cast<std::uint16_t>(found & kForeground)
                                        : console_color(color_);
  if (bright_ || bold_) foreground |= kIntensity;
  return static_cast<std::uint16_t>((found & ~kForeground) | foreground);
}

std::uint32_t ConsoleWithoutVt::write(std::string_view text, LegacyConsole& console) {
  if (!found_) {
    if (std::optional<ConsoleState> state = console.state()) found_ = state->attributes;
  }
  std::size_t run = 0;  // where the text not yet written starts
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (sequence_.empty() && text[i] != kEscape) continue;
    if (std::uint32_t failure = write_text(text.substr(run, i - run), console)) return failure;
    sequence_ += text[i];
    // None of the sequences written is this long: what is, is no sequence of ours.
    if (complete(sequence_) || sequence_.size() > 32) {
      perform(sequence_, console);
      sequence_.clear();
    }
    run = i + 1;
  }
  return write_text(text.substr(run), console);
}

std::uint32_t ConsoleWithoutVt::write_text(std::string_view text, LegacyConsole& console) {
  while (!text.empty()) {
    // A line break goes apart from what is printed, so that a row filled to its end is told.
    const std::size_t breaks = text.find_first_of("\r\n");
    const std::string_view printed = text.substr(0, breaks);
    if (!printed.empty()) {
      if (at_row_end_) {
        // The character after a full row starts the next one, as on a terminal.
        if (std::uint32_t failure = console.write(u"\n")) return failure;
        at_row_end_ = false;
      }
      if (std::uint32_t failure = console.write(to_utf16(printed))) return failure;
      const std::optional<ConsoleState> state = console.state();
      // Only a row filled to its end leaves the cursor in the first column.
      if (state && state->x == 0) {
        console.move_cursor(state->width - 1, std::max(state->y - 1, 0));
        at_row_end_ = true;
      }
    }
    if (breaks == std::string_view::npos) break;
    if (std::uint32_t failure = console.write(text[breaks] == '\r' ? u"\r" : u"\n")) {
      return failure;
    }
    at_row_end_ = false;
    text.remove_prefix(breaks + 1);
  }
  return 0;
}

void ConsoleWithoutVt::perform(std::string_view sequence, LegacyConsole& console) {
  if (sequence.size() < 3 || sequence[1] != '[') return;
  const char command = sequence.back();
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (parameters == "?25" && (command == 'h' || command == 'l')) {
    cursor_hidden_ = command == 'l';
    console.show_cursor(!cursor_hidden_);
    return;
  }
  if (command == 'm') {
    select_graphics(parameters, console);
    return;
  }
  const std::optional<ConsoleState> state = console.state();
  if (!state) return;
  const int count = std::max(numbers(parameters).front(), 1);
  int x = state->x;
  int y = state->y;
  switch (command) {
    case 'A':
      y = std::max(y - count, 0);
      break;
    case 'B':
      y = std::min(y + count, state->height - 1);
      break;
    case 'C':
      x = std::min(x + count, state->width - 1);
      break;
    case 'D':
      x = std::max(x - count, 0);
      break;
    case 'J':
    case 'K':
      // To the end of the screen, or of the row; the other forms are not written.
      if (!parameters.empty() && parameters != "0") return;
      console.blank(x, y,
                    command == 'K' ? state->width - x
                                   : static_cast<long>(state->width) * (state->height - y) - x,
                    found_.value_or(state->attributes));
      return;
    default:
      return;
  }
  at_row_end_ = false;
  console.move_cursor(x, y);
}

void ConsoleWithoutVt::select_graphics(std::string_view parameters, LegacyConsole& console) {
  const std::vector<int> values = numbers(parameters);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int value = values[i];
    if (value == 0) {
      color_ = -1;
      bright_ = bold_ = false;
    } else if (value == 1) {
      bold_ = true;
    } else if (value == 22) {
      bold_ = false;
    } else if (value >= 30 && value <= 37) {
      color_ = value - 30;
      bright_ = false;
    } else if (value >= 90 && value <= 97) {
      color_ = value - 90;
      bright_ = true;
    } else if (value == 39) {
      color_ = -1;
      bright_ = false;
    } else if (value == 38 && i + 2 < values.size() && values[i + 1] == 5) {
      // One of the 256 colours: the first sixteen are the basic and bright ones.
      const int color = values[i + 2];
      if (color < 16) {
        color_ = color % 8;
        bright_ = color >= 8;
      }
      i += 2;
    } else if (value == 38 && i + 4 < values.size() && values[i + 1] == 2) {
      i += 4;  // a true colour, which the console cannot show
    }
  }
  console.set_attributes(attributes());
}

void ConsoleWithoutVt::restore(LegacyConsole& console) {
  if (found_) console.set_attributes(*found_);
  if (cursor_hidden_) console.show_cursor(true);
  color_ = -1;
  bright_ = bold_ = cursor_hidden_ = false;
}

}  // namespace kodra::windows
