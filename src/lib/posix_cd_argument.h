// The directory argument of the closing instructions' `cd` line on Linux, written so that
// sh, bash, zsh and fish all take it as the one directory it names:
//   - a name that begins with "-" gets "./" in front, so that `cd` does not read an option;
//   - a name holding a character that one of these shells reads as syntax is wrapped in single
//     quotes: $ ` ! " \ (special even inside double quotes), ; & | < > ( ) * ? [ { } # ' and a
//     control character other than a tab anywhere, ~ or = at its start (a home directory, a
//     command's path in zsh). Inside the quotes a ' is written '\'' and a \ is written '\\'
//     (fish reads \\ and \' as escapes even within single quotes, the others do not);
//   - otherwise a name holding a space or a tab is wrapped in double quotes;
//   - any other name is shown as the user gave it.
// Pure; the name's bytes are kept as they are (UTF-8 passes unchanged).
#pragma once

#include <string>
#include <string_view>

namespace kodra::posix {

std::string cd_argument(std::string_view project_name);

}  // namespace kodra::posix
