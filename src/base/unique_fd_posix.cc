// macOS's select() takes a set larger than FD_SETSIZE only when asked to (see wait_until).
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
      (void)wait_until(fd, Readiness::kWritable, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// select(), not poll(): poll() on a terminal answers POLLNVAL on macOS and never sees a
// key there, and select() waits for terminals, pipes and files alike on every POSIX system.
// Its set is made as large as `fd` needs rather than FD_SETSIZE: Linux reads as many bits as
// the first argument asks for, and macOS does so under _DARWIN_UNLIMITED_SELECT. In such a
// set the bit of descriptor n is bit n % 8 of byte n / 8 on the little-endian systems built
// for, whether the C library counts in 32-bit or 64-bit words.
int wait_until(int fd, Readiness readiness, int timeout_ms) {
  static_assert(std::endian::native == std::endian::little);
  if (fd < 0) {
    errno = EBADF;
    return -1;
  }
  const std::size_t words =
      std::max(static_cast<std::size_t>(fd) / 64 + 1, sizeof(fd_set) / sizeof(std::uint64_t));
  std::vector<std::uint64_t> bits(words, 0);
  reinterpret_cast<unsigned char*>(bits.data())[fd / 8] |=
      static_cast<unsigned char>(1U << (fd % 8));
  fd_set* set = reinterpret_cast<fd_set*>(bits.data());
  timeval limit{.tv_sec = timeout_ms / 1000, .tv_usec = (timeout_ms % 1000) * 1000};
  const int ready = ::select(fd + 1, readiness == Readiness::kReadable ? set : nullptr,
                             readiness == Readiness::kWritable ? set : nullptr, nullptr,
                             timeout_ms < 0 ? nullptr : &limit);
  return ready > 0 ? 1 : ready;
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
