#include "base/windows_command_line.h"

namespace kodra::windows {
namespace {

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

Error nul_error() { return Error("a command line cannot hold a NUL byte"); }

// Appends `text` in double quotes: a run of backslashes is doubled where a quote follows
// it (the closing one included), and each quote inside gets a backslash of its own.
void append_quoted(std::string& line, std::string_view text) {
  line.push_back('"');
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes * 2, '\\');
  line.push_back('"');
}

// A program path is read up to the next quote, with no escapes: a quote cannot be in it,
// and neither can one be in a Windows file name.
Result<std::string> quoted_program(std::string_view program) {
  if (holds_nul(program)) return fail(nul_error());
  if (program.find('"') != std::string_view::npos) {
    return fail("a program path cannot hold a double quote");
  }
  return '"' + std::string(program) + '"';
}

bool bare_in_batch(char c) {
  if (static_cast<unsigned char>(c) >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-_.:/\\+@").find(c) != std::string_view::npos;
}

// What cmd.exe would change in a batch line whatever the quoting: `what` names the piece.
Status check_batch_text(std::string_view text, std::string_view what) {
  if (holds_nul(text)) return fail(nul_error());
  if (text.find_first_of("%!\"\r\n") != std::string_view::npos) {
    return fail("cmd.exe would change " + std::string(what) +
                " that holds %, !, a double quote or a line break");
  }
  return {};
}

}  // namespace

std::string quote_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted;
  append_quoted(quoted, argument);
  return quoted;
}

Result<std::string> command_line(std::string_view program, std::span<const std::string> args) {
  Result<std::string> line = quoted_program(program);
  if (!line) return line;
  for (const std::string& arg : args) {
    if (holds_nul(arg)) return fail(nul_error());
    *line += ' ';
    *line += quote_argument(arg);
  }
  return line;
}

Result<std::string> batch_command_line(std::string_view cmd_exe, std::string_view script,
                                       std::span<const std::string> args) {
  Result<std::string> line = quoted_program(cmd_exe);
  if (!line) return line;
  if (Status checked = check_batch_text(script, "a batch file path"); !checked) {
    return fail(checked.error());
  }
  *line += " /d /s /c \"\"";
  *line += script;
  *line += '"';
  for (const std::string& arg : args) {
    if (Status checked = check_batch_text(arg, "an argument"); !checked) {
      return fail(checked.error());
    }
    *line += ' ';
    bool bare = !arg.empty();
    for (char c : arg) bare = bare && bare_in_batch(c);
    if (bare) {
      *line += arg;
    } else {
      append_quoted(*line, arg);
    }
  }
  *line += '"';
  return line;
}

}  // namespace kodra::windows
