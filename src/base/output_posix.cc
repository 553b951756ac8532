#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "base/output.h"
#include "base/unique_fd.h"

namespace kodra {
namespace {

std::atomic<int> g_stdout_failure{0};

// 0 when all of `text` was written, otherwise the errno of the failed write.
int write_out(int fd, std::string_view text) {
  const int failure = write_bytes(fd, text, ::write);
  return failure == kWroteNothing ? EIO : failure;
}

}  // namespace

void write_stdout(std::string_view text) {
  // After a failure the rest would be a fragment with a hole in it.
  if (g_stdout_failure.load() != 0) return;
  if (int failure = write_out(STDOUT_FILENO, text); failure != 0) {
    int none = 0;
    g_stdout_failure.compare_exchange_strong(none, failure);
  }
}

int stdout_failure() { return g_stdout_failure.load(); }

void write_stderr(std::string_view text) { (void)write_out(STDERR_FILENO, text); }
Sink stdout_sink() {
  return [](std::string_view text) { write_stdout(text); };
}
Sink stderr_sink() {
  return [](std::string_view text) { write_stderr(text); };
}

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
