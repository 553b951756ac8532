#include "terminal/raw_mode.h"

#include <atomic>

#include "base/interrupt_gate.h"
#include "terminal/interrupt.h"

namespace kodra {
namespace {

// The slot is written before the terminal is published with release order and read only
// after an acquire load sees that terminal, so the watcher thread never reads a torn mode.
tty::Mode g_published_mode{};
std::atomic<tty::Terminal> g_published_terminal{tty::kNoTerminal};

void publish(tty::Terminal terminal, const tty::Mode& mode) {
  tty::Terminal expected = tty::kNoTerminal;
  // Prompts do not nest; should one ever start inside another, the outer mode stays
  // published because it is the one the terminal must end in.
  if (g_published_terminal.load(std::memory_order_acquire) != tty::kNoTerminal) return;
  g_published_mode = mode;
  g_published_terminal.compare_exchange_strong(expected, terminal, std::memory_order_release);
}

void unpublish(tty::Terminal terminal) {
  tty::Terminal expected = terminal;
  g_published_terminal.compare_exchange_strong(expected, tty::kNoTerminal,
                                               std::memory_order_acq_rel);
}

}  // namespace

Result<RawMode> RawMode::enable(tty::Terminal terminal) {
  // Under the gate: once Ctrl-C is being handled, the terminal stays in the mode the
  // watcher put back.
  InterruptGate gate;
  if (gate.ending()) return fail(interrupted_error());
  Result<tty::Mode> saved = tty::get_mode(terminal);
  if (!saved) return fail(saved.error());
  publish(terminal, *saved);
  Status raw = tty::set_mode(terminal, tty::raw_mode(*saved));
  if (!raw) {
    unpublish(terminal);
    return fail(raw.error());
  }
  return RawMode(terminal, *saved);
}

RawMode::RawMode(RawMode&& other) noexcept : terminal_(other.terminal_), saved_(other.saved_) {
  other.terminal_ = tty::kNoTerminal;
}

void RawMode::restore() {
  if (terminal_ == tty::kNoTerminal) return;
  // Under the gate, so that the watcher never puts back a mode through a terminal that is
  // being given up.
  InterruptGate gate;
  // Nothing sensible is left to do when the terminal refuses its own previous mode.
  (void)tty::set_mode(terminal_, saved_);
  unpublish(terminal_);
  terminal_ = tty::kNoTerminal;
}

void RawMode::pause() {
  if (terminal_ == tty::kNoTerminal) return;
  InterruptGate gate;
  if (gate.ending()) return;
  (void)tty::set_mode(terminal_, saved_);
}

bool RawMode::resume() {
  if (terminal_ == tty::kNoTerminal) return false;
  InterruptGate gate;
  if (gate.ending() || !tty::is_foreground(terminal_)) return false;
  return static_cast<bool>(tty::set_mode(terminal_, tty::raw_mode(saved_)));
}

void restore_published_terminal_mode() {
  tty::Terminal terminal = g_published_terminal.load(std::memory_order_acquire);
  if (terminal == tty::kNoTerminal) return;
  if (!tty::is_foreground(terminal)) return;
  (void)tty::set_mode(terminal, g_published_mode);
}

}  // namespace kodra
