// The directory argument of the closing instructions' `cd` line on Windows, written so that
// cmd.exe and PowerShell both take it as one word: the project name as the user gave it,
// wrapped in double quotes (nothing inside escaped) when it holds
//   - a blank: space, tab, another control character, or a Unicode space (PowerShell
//     splits at U+00A0, U+2000 to U+200A, U+3000 and the like);
//   - a character that one of the shells reads as syntax anywhere in a word:
//     & | < > ^ ( ) , ; = % ! ' " ` $ { }, or a typographic quote U+2018 to U+201E (PowerShell
//     takes those for quotes);
//   - at its start, a character that PowerShell reads there as syntax: - @ # or a dash
//     U+2013 to U+2015 (a parameter name, splatting, a comment).
// Otherwise it is shown bare. Double quotes keep cmd's operators and PowerShell's blanks and
// operators literal; within them cmd still expands %NAME% and PowerShell still expands
// $name and `x, and PowerShell's cd still reads [ ] as a pattern and a lone ~ as the home
// directory. No one line serves both shells there, so such names are shown quoted and
// otherwise as they are, like every other name: nothing is refused. (A double quote cannot
// occur: Windows refuses it in a directory name before the closing lines are written.)
// Pure; UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kodra::windows {

std::string cd_argument(std::string_view project_name);

}  // namespace kodra::windows
