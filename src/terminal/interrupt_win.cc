// The smallest Windows twin of the Ctrl-C handling: no handler is installed, so Ctrl-C ends
// the process the way Windows ends a console program. No prompt runs without a console
// (terminal/tty_win.cc), so nothing is left in raw mode or with a hidden cursor.
#include "base/output.h"
#include "base/palette.h"
#include "terminal/interrupt.h"

namespace kodra {

bool install_interrupt_handler() { return false; }

void raise_interrupt() {}

void wait_for_interrupt_ending() {
  write_stderr(palette::kShowCursor);
  end_process(0);
}

}  // namespace kodra
