#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "base/unique_fd.h"
#include "terminal/tty.h"

namespace kodra::tty {

namespace {

int fd_of(Terminal terminal) { return static_cast<int>(terminal); }

}  // namespace

Terminal standard_input() { return STDIN_FILENO; }
Terminal standard_error() { return STDERR_FILENO; }

bool is_terminal(Terminal terminal) { return ::isatty(fd_of(terminal)) == 1; }

void close_terminal(Terminal terminal) { ::close(fd_of(terminal)); }

Result<OpenedTerminal> open_controlling_terminal() {
  int fd;
  do {
    fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(Error::from_errno(errno));
  return OpenedTerminal(fd);
}

Result<Mode> get_mode(Terminal terminal) {
  termios settings{};
  if (::tcgetattr(fd_of(terminal), &settings) != 0) return fail(Error::from_errno(errno));
  return Mode::of(settings);
}

Status set_mode(Terminal terminal, const Mode& mode) {
  const termios settings = mode.as<termios>();
  // TCSANOW rather than a flushing change: keys typed ahead of the prompt must survive.
  while (::tcsetattr(fd_of(terminal), TCSANOW, &settings) != 0) {
    if (errno != EINTR) return fail(Error::from_errno(errno));
  }
  return {};
}

Mode raw_mode(const Mode& mode) {
  termios raw = mode.as<termios>();
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return Mode::of(raw);
}

bool is_foreground(Terminal terminal) {
  pid_t group = ::tcgetpgrp(fd_of(terminal));
  return group >= 0 && group == ::getpgrp();
}

WindowSize window_size(Terminal terminal) {
  WindowSize size;
  winsize ws{};
  if (::ioctl(fd_of(terminal), TIOCGWINSZ, &ws) == 0) {
    if (ws.ws_col > 0) size.columns = ws.ws_col;
    if (ws.ws_row > 0) size.rows = ws.ws_row;
  }
  return size;
}

bool input_ready(Terminal terminal) {
  // Counted rather than waited for: a terminal that hung up is ready to be read too, but no
  // bytes wait on it.
  int waiting = 0;
  return ::ioctl(fd_of(terminal), FIONREAD, &waiting) == 0 && waiting > 0;
}

Result<Readiness> wait_for_input(Terminal input, Terminal wake, int timeout_ms) {
  Awaited fds[2] = {{.fd = fd_of(wake)}, {.fd = fd_of(input)}};
  const std::size_t count = input == kNoTerminal ? 1 : 2;
  for (;;) {
    const int ready = wait_until_ready(std::span<Awaited>(fds, count), timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(Error::from_errno(errno));
    }
    if (ready == 0) return Readiness::kNothing;
    if (fds[0].ready) return Readiness::kWake;
    // A hang-up shows as ready: the read that follows tells what it is.
    return Readiness::kInput;
  }
}

Result<std::optional<std::size_t>> read_input(Terminal terminal, std::span<char> buffer,
                                              int timeout_ms) {
  const int fd = fd_of(terminal);
  for (;;) {
    int ready = wait_until_ready(fd, Awaited::kRead, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(Error::from_errno(errno));
    }
    if (ready == 0) return std::optional<std::size_t>();
    // A hang-up without data is read as the end of the input below.
    ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count >= 0) return std::optional<std::size_t>(static_cast<std::size_t>(count));
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    return fail(Error::from_errno(errno));
  }
}

}  // namespace kodra::tty
