#include "base/windows_error_text.h"

namespace kodra::windows {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_break(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string format_system_error(std::string_view system_text, std::uint32_t code) {
  std::string message;
  message.reserve(system_text.size());
  // A run of blanks and line breaks is one gap; a gap that holds a line break becomes one
  // space, and gaps at either end go.
  std::size_t i = 0;
  while (i < system_text.size()) {
    if (!is_blank(system_text[i]) && !is_line_break(system_text[i])) {
      message.push_back(system_text[i++]);
      continue;
    }
    const std::size_t start = i;
    bool line_break = false;
    while (i < system_text.size() && (is_blank(system_text[i]) || is_line_break(system_text[i]))) {
      line_break = line_break || is_line_break(system_text[i]);
      ++i;
    }
    if (message.empty() || i == system_text.size()) continue;
    if (line_break) {
      message.push_back(' ');
    } else {
      message.append(system_text.substr(start, i - start));
    }
  }
  if (message.empty()) message = "Unknown error";
  return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace kodra::windows
