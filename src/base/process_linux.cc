#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "base/posix_tier.h"

namespace kodra::tier {

UniqueFd open_process_fd(pid_t pid) {
  // Called by number: C libraries before glibc 2.36 and musl name no pidfd_open. Kernels
  // before 5.3 refuse it, and the caller falls back to waitpid.
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return UniqueFd(static_cast<int>(fd));
  }
#else
  (void)pid;
#endif
  return UniqueFd();
}

}  // namespace kodra::tier
