// The platform's half of the output unit (output_posix.cc, output_win.cc), for output.cc:
// writing one text whole to a standard stream, and what a failed write's code means.
#pragma once

#include <string_view>

#include "base/output.h"

namespace kodra {

enum class StandardStream { kOutput, kError };

// 0 when all of `text` was written, otherwise the system's code of the failed write (an
// errno; on Windows a system error code), never 0.
int write_stream(StandardStream stream, std::string_view text);

// The failure that the code of a failed write stands for.
OutputFailure output_failure(int code);

}  // namespace kodra
