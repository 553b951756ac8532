/*
 * Writes straight to the descriptors and ends the process without exit handlers. Failures travel
 * as errno values until output_failure makes an Error of them.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/output.h"
#include "base/output_stream.h"
#include "base/unique_fd.h"

namespace kodra {

int write_stream(StandardStream stream, std::string_view text) {
  const int fd = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  const int failure = write_bytes(fd, text, ::write);
  // Callers read the result as an errno, so a write that made no progress becomes EIO.
  return failure == kWroteNothing ? EIO : failure;
}

OutputFailure output_failure(int code) {
  return OutputFailure{Error::from_errno(code), code == EPIPE};
}

void restore_output_modes() {}

void end_process(int status) {
  // _exit does not flush stdio, so this must come first.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

void end_process_for_broken_pipe() {
  ::signal(SIGPIPE, SIG_DFL);  // Node.js ignores it
  // While SIGPIPE is blocked, raise would only leave it pending.
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &pipe_only, nullptr);
  ::raise(SIGPIPE);
  ::_exit(128 + SIGPIPE);  // only if the signal did not end the process
}

}  // namespace kodra
