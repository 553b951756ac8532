// The watcher thread as Linux shows it in /proc: one thread, named "ctrl-c" by the time the
// installation returns.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "terminal/interrupt.h"
#include "testing/descriptor_limit_testing.h"

namespace kodra {
namespace {

// The threads of this process named `name`.
int threads_named(const std::string& name) {
  int count = 0;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  while (dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string line;
    std::getline(comm, line);
    if (line == name) ++count;
  }
  ::closedir(tasks);
  return count;
}

// The exit status of a forked child that runs `body`, so that what it installs stays its own.
template <typename Body>
int status_in_child(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + status;
}

TEST(InterruptLinuxTest, TheWatcherIsOneThreadNamedCtrlC) {
  EXPECT_EQ(status_in_child([] {
              install_interrupt_handler();
              install_interrupt_handler();
              return threads_named("ctrl-c");
            }),
            1);
  // A failed installation leaves no thread behind.
  EXPECT_EQ(status_in_child([] {
              bool installed;
              {
                testing::NoDescriptorsLeft none;
                installed = install_interrupt_handler();
              }
              return installed ? 50 : threads_named("ctrl-c");
            }),
            0);
}

}  // namespace
}  // namespace kodra
