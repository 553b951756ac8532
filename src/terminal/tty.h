// The terminal calls of the prompts and the interrupt handler, in one place: whether a
// stream is a terminal, opening the controlling terminal, reading and setting its mode, its
// size, and waiting for its bytes. Every failure comes back as an Error carrying the
// system's reason. On POSIX systems nothing here keeps state; a Windows console delivers
// key records, and the bytes of a record that did not fit the caller's buffer wait here
// for the next read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "base/error.h"

namespace kodra::tty {

// A terminal as the platform names it: a file descriptor on POSIX systems, a console handle
// on Windows, held in an integer wide enough for either. -1 names none.
using Terminal = std::intptr_t;
inline constexpr Terminal kNoTerminal = -1;

// The standard streams the prompts use.
Terminal standard_input();
Terminal standard_error();

bool is_terminal(Terminal terminal);

void close_terminal(Terminal terminal);

// A terminal that was opened for the prompts, closed when it goes.
class OpenedTerminal {
 public:
  OpenedTerminal() = default;
  explicit OpenedTerminal(Terminal terminal) : terminal_(terminal) {}
  OpenedTerminal(OpenedTerminal&& other) noexcept : terminal_(other.terminal_) {
    other.terminal_ = kNoTerminal;
  }
  OpenedTerminal& operator=(OpenedTerminal&& other) noexcept {
    if (this != &other) {
      if (terminal_ != kNoTerminal) close_terminal(terminal_);
      terminal_ = other.terminal_;
      other.terminal_ = kNoTerminal;
    }
    return *this;
  }
  OpenedTerminal(const OpenedTerminal&) = delete;
  OpenedTerminal& operator=(const OpenedTerminal&) = delete;
  ~OpenedTerminal() {
    if (terminal_ != kNoTerminal) close_terminal(terminal_);
  }

  Terminal get() const { return terminal_; }

 private:
  Terminal terminal_ = kNoTerminal;
};

// The terminal the process is attached to whatever its standard streams are: /dev/tty,
// opened close-on-exec, on POSIX systems; the console's input (CONIN$) on Windows.
Result<OpenedTerminal> open_controlling_terminal();

// A terminal's mode as the platform keeps it (termios here), saved to be put back. Its
// bytes are the platform's business; a plain copy keeps them.
struct Mode {
  alignas(8) unsigned char bytes[128];

  // For the platform's files: the settings kept in the bytes, and a Mode holding them.
  template <typename Settings>
  Settings as() const {
    static_assert(sizeof(Settings) <= sizeof bytes && alignof(Settings) <= alignof(Mode));
    Settings settings;
    std::memcpy(&settings, bytes, sizeof settings);
    return settings;
  }
  template <typename Settings>
  static Mode of(const Settings& settings) {
    static_assert(sizeof(Settings) <= sizeof bytes && alignof(Settings) <= alignof(Mode));
    Mode mode{};
    std::memcpy(mode.bytes, &settings, sizeof settings);
    return mode;
  }
};

Result<Mode> get_mode(Terminal terminal);
Status set_mode(Terminal terminal, const Mode& mode);

// `mode` with input delivered key by key, without echo and without the keys that make
// signals, so that Ctrl-C arrives as a key. Output processing is left as it was.
Mode raw_mode(const Mode& mode);

// Whether the process group is the terminal's foreground group; a background group that
// changes the mode would be stopped by the terminal. Always true on Windows, which has no
// such groups.
bool is_foreground(Terminal terminal);

struct WindowSize {
  std::size_t columns = 80;
  std::size_t rows = 24;
};

// The size of `terminal`'s window; 80 x 24 where the terminal does not tell.
WindowSize window_size(Terminal terminal);

// Whether bytes wait on `terminal` right now.
bool input_ready(Terminal terminal);

enum class Readiness { kInput, kWake, kNothing };

// Waits up to `timeout_ms` (negative: without limit) until bytes wait on `input` (none when
// kNoTerminal) or on `wake`, a descriptor that another thread writes to; `wake` first when
// both are ready. POSIX systems only: Windows answers kInput at once.
Result<Readiness> wait_for_input(Terminal input, Terminal wake, int timeout_ms);

// Waits up to `timeout_ms` (negative: without limit) for bytes on `terminal` and reads what
// is there into `buffer`. Nothing when the time ran out; 0 at the end of the input. A
// Windows console's keys arrive as the bytes a terminal sends for them (console_keys.h).
Result<std::optional<std::size_t>> read_input(Terminal terminal, std::span<char> buffer,
                                              int timeout_ms);

}  // namespace kodra::tty
