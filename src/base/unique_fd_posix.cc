// macOS's select() takes a set larger than FD_SETSIZE only when asked to (see wait_until_ready).
#define _DARWIN_UNLIMITED_SELECT 1

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "base/unique_fd.h"

namespace kodra {

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int write_bytes(int fd, std::string_view bytes, WriteCall call) {
  while (!bytes.empty()) {
    const ssize_t written = call(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      return kWroteNothing;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      (void)wait_until_ready(fd, Awaited::kWrite, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// select(), not poll(): poll() on a terminal answers POLLNVAL on macOS and never sees a
// key there, and select() waits for terminals, pipes and files alike on every POSIX system.
// Its sets are made as large as the highest descriptor needs rather than FD_SETSIZE: Linux
// reads as many bits as the first argument asks for, and macOS does so under
// _DARWIN_UNLIMITED_SELECT. In such a set the bit of descriptor n is bit n % 8 of byte n / 8
// on the little-endian systems built for, whether the C library counts in 32-bit or 64-bit
// words.
int wait_until_ready(std::span<Awaited> awaited, int timeout_ms) {
  static_assert(std::endian::native == std::endian::little);
  int highest = -1;
  for (Awaited& one : awaited) {
    one.ready = false;
    if (one.fd < 0) {
      errno = EBADF;
      return -1;
    }
    highest = std::max(highest, one.fd);
  }
  const std::size_t words =
      std::max(static_cast<std::size_t>(highest) / 64 + 1, sizeof(fd_set) / sizeof(std::uint64_t));
  std::vector<std::uint64_t> bits(2 * words, 0);
  const auto byte_of = [&](Awaited::Direction direction, int fd) -> unsigned char& {
    auto* set =
        reinterpret_cast<unsigned char*>(bits.data() + (direction == Awaited::kRead ? 0 : words));
    return set[fd / 8];
  };
  for (const Awaited& one : awaited) {
    byte_of(one.direction, one.fd) |= static_cast<unsigned char>(1U << (one.fd % 8));
  }
  timeval limit{.tv_sec = timeout_ms / 1000, .tv_usec = (timeout_ms % 1000) * 1000};
  const int ready = ::select(highest + 1, reinterpret_cast<fd_set*>(bits.data()),
                             reinterpret_cast<fd_set*>(bits.data() + words), nullptr,
                             timeout_ms < 0 ? nullptr : &limit);
  if (ready <= 0) return ready;
  int count = 0;
  for (Awaited& one : awaited) {
    one.ready = (byte_of(one.direction, one.fd) & (1U << (one.fd % 8))) != 0;
    count += one.ready ? 1 : 0;
  }
  return count;
}

int wait_until_ready(int fd, Awaited::Direction direction, int timeout_ms) {
  Awaited one{.fd = fd, .direction = direction};
  return wait_until_ready(std::span<Awaited>(&one, 1), timeout_ms);
}

Status write_all(int fd, std::string_view bytes, WriteCall call) {
  const int failure = write_bytes(fd, bytes, call);
  if (failure == kWroteNothing) {
    return fail(Error("failed to write whole buffer", ErrorKind::kSystem));
  }
  if (failure != 0) return fail(Error::from_errno(failure));
  return {};
}

#if !KODRA_TIER_LINUX
// Fallback: POSIX has no call that makes a pipe close-on-exec.
Result<PipeEnds> make_pipe() {
  int fds[2];
  if (::pipe(fds) != 0) return fail(Error::from_errno(errno));
  PipeEnds ends{UniqueFd(fds[0]), UniqueFd(fds[1])};
  for (int fd : fds) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return fail(Error::from_errno(errno));
  }
  return ends;
}
#endif

}  // namespace kodra
