/*
 * Runs a callback in a forked child and carries its Status back through a pipe. The child writes
 * "S", or "E" and the error's text, and the parent rebuilds the Status from that.
 */
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "testing/unprivileged_testing.h"

namespace kodra::testing {

Status run_unprivileged(const std::function<Status()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return fail("pipe failed");
  pid_t child = fork();
  if (child < 0) return fail("fork failed");
  if (child == 0) {
    close(fds[0]);
    std::string report;
    // The user id goes last, since changing the groups needs the privilege that it gives up.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0)) {
      report = "Ecould not drop root";
    } else {
      Status status = body();
      report.push_back(status ? 'S' : 'E');
      if (!status) report += status.error().to_string();
    }
    for (std::size_t at = 0; at < report.size();) {
      ssize_t n = write(fds[1], report.data() + at, report.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    // Skips the exit handlers and stream buffers inherited from the parent.
    _exit(0);
  }
  // While this end stays open, read never reports the end of the data.
  close(fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    report.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  // Waiting before reading could deadlock on a report larger than the pipe holds.
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) {
    return fail("the unprivileged child ended abnormally");
  }
  if (report[0] == 'S') return {};
  return fail(report.substr(1));
}

}  // namespace kodra::testing
