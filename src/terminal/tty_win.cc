// The smallest Windows twin of the terminal calls: it knows no console yet, so every stream
// is "not a terminal" and the prompts refuse to ask, as they do on Linux without a terminal.
// Runs with --yes and every answer on the command line work; interactive ones end with that
// error.
#include "terminal/tty.h"

namespace kodra::tty {
namespace {

std::unexpected<Error> no_console() { return fail("not a terminal"); }

}  // namespace

bool is_terminal(int) { return false; }

Result<UniqueFd> open_controlling_terminal() { return no_console(); }

Result<Mode> get_mode(int) { return no_console(); }

Status set_mode(int, const Mode&) { return no_console(); }

Mode raw_mode(const Mode& mode) { return mode; }

bool is_foreground(int) { return true; }

WindowSize window_size(int) { return WindowSize{}; }

bool input_ready(int) { return false; }

Result<std::optional<std::size_t>> read_input(int, std::span<char>, int) { return no_console(); }

}  // namespace kodra::tty
