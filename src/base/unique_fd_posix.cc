#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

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
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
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
