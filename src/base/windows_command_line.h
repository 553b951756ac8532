// The command lines that CreateProcessW hands a program. Windows passes one string; the
// program's C runtime splits it into arguments by the MSVCRT rules (spaces and tabs
// separate, double quotes group, backslashes escape only a double quote or one another
// before it). These builders write a line that those rules split back into exactly the
// arguments given.
//
// A batch file (an npm-style `.cmd` shim) is run by cmd.exe, which reads the line first:
// `%` and `!` expand variables even inside quotes, and `"` toggles its quoting. So a batch
// line is `"CMD" /d /s /c ""SCRIPT" ARGS"` (/d: no AutoRun commands; /s: cmd takes off the
// outermost quotes and runs the rest as it stands), an argument holding anything beyond
// letters, digits and `-_.:/\+@` (or any byte above ASCII) is quoted, and an argument or
// script that no quoting protects (`%`, `!`, `"`, CR, LF) is refused rather than passed.
// Every line refuses NUL, which would end it early. Text is UTF-8 in and out; pure.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kodra::windows {

// `argument` as one argument of a command line: bare when nothing in it separates or
// quotes, otherwise in double quotes with backslashes doubled where the rules need it.
std::string quote_argument(std::string_view argument);

// The line for running `program` (also given to CreateProcessW as the application name)
// with `args`. The program comes first, in double quotes, read by its own simpler rule.
Result<std::string> command_line(std::string_view program, std::span<const std::string> args);

// The line for running the batch file `script` with `args` through the command processor
// `cmd_exe` (the application name; %ComSpec%).
Result<std::string> batch_command_line(std::string_view cmd_exe, std::string_view script,
                                       std::span<const std::string> args);

}  // namespace kodra::windows
