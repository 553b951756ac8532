#include "terminal/raw_mode.h"

#include <atomic>

#include "base/interrupt_gate.h"

namespace kodra {
namespace {

// The slot is written before the descriptor is published with release order and read only
// after an acquire load sees that descriptor, so the watcher thread never reads a torn mode.
tty::Mode g_published_mode{};
std::atomic<int> g_published_fd{-1};

void publish(int fd, const tty::Mode& mode) {
  int expected = -1;
  // Prompts do not nest; should one ever start inside another, the outer mode stays
  // published because it is the one the terminal must end in.
  if (g_published_fd.load(std::memory_order_acquire) != -1) return;
  g_published_mode = mode;
  g_published_fd.compare_exchange_strong(expected, fd, std::memory_order_release);
}

void unpublish(int fd) {
  int expected = fd;
  g_published_fd.compare_exchange_strong(expected, -1, std::memory_order_acq_rel);
}

}  // namespace

Result<RawMode> RawMode::enable(int fd) {
  // Under the gate: once Ctrl-C is being handled, the terminal stays in the mode the
  // watcher put back.
  InterruptGate gate;
  if (gate.ending()) return fail(Error::interrupted());
  Result<tty::Mode> saved = tty::get_mode(fd);
  if (!saved) return fail(saved.error());
  publish(fd, *saved);
  Status raw = tty::set_mode(fd, tty::raw_mode(*saved));
  if (!raw) {
    unpublish(fd);
    return fail(raw.error());
  }
  return RawMode(fd, *saved);
}

RawMode::RawMode(RawMode&& other) noexcept : fd_(other.fd_), saved_(other.saved_) {
  other.fd_ = -1;
}

void RawMode::restore() {
  if (fd_ < 0) return;
  // Under the gate, so that the watcher never puts back a mode through a descriptor that is
  // being given up.
  InterruptGate gate;
  // Nothing sensible is left to do when the terminal refuses its own previous mode.
  (void)tty::set_mode(fd_, saved_);
  unpublish(fd_);
  fd_ = -1;
}

void restore_published_terminal_mode() {
  int fd = g_published_fd.load(std::memory_order_acquire);
  if (fd < 0) return;
  if (!tty::is_foreground(fd)) return;
  (void)tty::set_mode(fd, g_published_mode);
}

}  // namespace kodra
