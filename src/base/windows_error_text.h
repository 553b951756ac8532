// The text of a Windows system error in the form the program shows every operating-system
// error: "message (os error N)", as in "The directory is not empty. (os error 145)".
// `system_text` is what FormatMessageW gives for `code` (already converted to UTF-8):
// Windows' texts end in a full stop and CR LF, and a few run over several lines. The
// surrounding white space goes, every line break inside with its neighbouring blanks
// becomes one space (an error line stays one line), and the full stop stays. A code with no
// text of its own reads "Unknown error (os error N)". N is the code in decimal, unsigned,
// as Windows' own tools print it. Pure; the same on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kodra::windows {

std::string format_system_error(std::string_view system_text, std::uint32_t code);

}  // namespace kodra::windows
