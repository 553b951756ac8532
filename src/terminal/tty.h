// The terminal calls of the prompts and the interrupt handler, in one place: whether a
// descriptor is a terminal, opening the controlling terminal, reading and setting its mode,
// its size, and waiting for its bytes. Nothing here keeps state; every failure comes back
// as an Error carrying the system's reason.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "base/error.h"
#include "base/unique_fd.h"

namespace kodra::tty {

// The standard streams the prompts use.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardError = 2;

bool is_terminal(int fd);

// The process's controlling terminal (/dev/tty), opened close-on-exec.
Result<UniqueFd> open_controlling_terminal();

// A terminal's mode as the platform keeps it (termios here), saved to be put back. Its
// bytes are the platform's business; a plain copy keeps them.
struct Mode {
  alignas(8) unsigned char bytes[128];
};

Result<Mode> get_mode(int fd);
Status set_mode(int fd, const Mode& mode);

// `mode` with input delivered byte by byte, without echo and without the keys that make
// signals, so that Ctrl-C arrives as a key. Output processing is left as it was.
Mode raw_mode(const Mode& mode);

// Whether the process group is the terminal's foreground group; a background group that
// changes the mode would be stopped by the terminal.
bool is_foreground(int fd);

struct WindowSize {
  std::size_t columns = 80;
  std::size_t rows = 24;
};

// The size of the terminal behind `fd`; 80 x 24 where the terminal does not tell.
WindowSize window_size(int fd);

// Whether bytes wait on `fd` right now.
bool input_ready(int fd);

// Waits up to `timeout_ms` (negative: without limit) for bytes on `fd` and reads what is
// there into `buffer`. Nothing when the time ran out; 0 at the end of the input.
Result<std::optional<std::size_t>> read_input(int fd, std::span<char> buffer, int timeout_ms);

}  // namespace kodra::tty
