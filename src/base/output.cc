#include "base/output.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace kodra {
namespace {

std::atomic<int> g_stdout_failure{0};

// 0 when all of `text` was written, otherwise the errno of the failed write.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Node.js may have made the descriptor non-blocking; wait until it drains.
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, -1);
    } else {
      return written < 0 ? errno : EIO;
    }
  }
  return 0;
}

}  // namespace

void write_stdout(std::string_view text) {
  // After a failure the rest would be a fragment with a hole in it.
  if (g_stdout_failure.load() != 0) return;
  if (int failure = write_all(STDOUT_FILENO, text); failure != 0) {
    int none = 0;
    g_stdout_failure.compare_exchange_strong(none, failure);
  }
}

int stdout_failure() { return g_stdout_failure.load(); }

void write_stderr(std::string_view text) { (void)write_all(STDERR_FILENO, text); }
Sink stdout_sink() { return [](std::string_view text) { write_stdout(text); }; }
Sink stderr_sink() { return [](std::string_view text) { write_stderr(text); }; }

void end_process(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

void end_process_for_broken_pipe() {
  ::signal(SIGPIPE, SIG_DFL);  // Node.js ignores it
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &pipe_only, nullptr);
  ::raise(SIGPIPE);
  ::_exit(128 + SIGPIPE);  // only if the signal did not end the process
}

}  // namespace kodra
