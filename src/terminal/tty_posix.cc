#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal/tty.h"

namespace kodra::tty {

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

Result<UniqueFd> open_controlling_terminal() {
  int fd;
  do {
    fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(Error::from_errno(errno));
  return UniqueFd(fd);
}

namespace {

static_assert(sizeof(termios) <= sizeof(Mode::bytes) && alignof(termios) <= alignof(Mode));

termios termios_of(const Mode& mode) {
  termios settings;
  std::memcpy(&settings, mode.bytes, sizeof settings);
  return settings;
}

Mode mode_of(const termios& settings) {
  Mode mode{};
  std::memcpy(mode.bytes, &settings, sizeof settings);
  return mode;
}

}  // namespace

Result<Mode> get_mode(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return fail(Error::from_errno(errno));
  return mode_of(settings);
}

Status set_mode(int fd, const Mode& mode) {
  const termios settings = termios_of(mode);
  // TCSANOW rather than a flushing change: keys typed ahead of the prompt must survive.
  while (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    if (errno != EINTR) return fail(Error::from_errno(errno));
  }
  return {};
}

Mode raw_mode(const Mode& mode) {
  termios raw = termios_of(mode);
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return mode_of(raw);
}

bool is_foreground(int fd) {
  pid_t group = ::tcgetpgrp(fd);
  return group >= 0 && group == ::getpgrp();
}

WindowSize window_size(int fd) {
  WindowSize size;
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0) {
    if (ws.ws_col > 0) size.columns = ws.ws_col;
    if (ws.ws_row > 0) size.rows = ws.ws_row;
  }
  return size;
}

bool input_ready(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&pfd, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (pfd.revents & POLLIN) != 0;
}

Result<std::optional<std::size_t>> read_input(int fd, std::span<char> buffer, int timeout_ms) {
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    int ready = ::poll(&pfd, 1, timeout_ms);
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
