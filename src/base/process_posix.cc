#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/interrupt_gate.h"
#include "base/posix_tier.h"
#include "base/process.h"
#include "base/unique_fd.h"

#if !KODRA_TIER_DARWIN
extern char** environ;  // declared by the program that uses it, as POSIX has it
#endif

namespace kodra {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How a child ended: the signal that ended it, or its exit status.
struct ChildEnd {
  bool signaled = false;
  int code = 0;
};

// The child that run_process waits for, leader of its own process group; -1 when none.
pid_t g_running_child = -1;  // guarded by the InterruptGate

// Both ends are close-on-exec so that no other child (nor this one, past its dup2) holds
// them; our read end is non-blocking so that draining after the child's exit cannot stall.
std::optional<PipeEnds> make_output_pipe() {
  Result<PipeEnds> pipe = make_pipe();
  if (!pipe) return std::nullopt;
  const int read_fd = pipe->read_end.get();
  int flags = ::fcntl(read_fd, F_GETFL);
  if (flags < 0 || ::fcntl(read_fd, F_SETFL, flags | O_NONBLOCK) != 0) return std::nullopt;
  return std::move(*pipe);
}

// A posix_spawn object, initialised when made and destroyed with its owner.
template <typename T, int (*kInit)(T*), int (*kDestroy)(T*)>
class SpawnObject {
 public:
  SpawnObject() { ok_ = kInit(&object_) == 0; }
  ~SpawnObject() {
    if (ok_) kDestroy(&object_);
  }
  SpawnObject(const SpawnObject&) = delete;
  SpawnObject& operator=(const SpawnObject&) = delete;

  bool ok() const { return ok_; }
  T* get() { return &object_; }

 private:
  T object_;
  bool ok_ = false;
};

using FileActions = SpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_init,
                                posix_spawn_file_actions_destroy>;
using SpawnAttributes =
    SpawnObject<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

// The started child, leader of its own process group. Whatever path leaves the runner
// before the child has ended (a time limit, an early return), the whole group is killed and
// the child reaped, so that neither a zombie nor a stray probe, nor a process the probe
// started, outlives the call. Reaping happens under the InterruptGate, which Ctrl-C's
// watcher takes to do the same when it ends the process in the middle of a probe.
class Child {
 public:
  // Must be made under the gate, right after the spawn.
  explicit Child(pid_t pid) : pid_(pid) { g_running_child = pid; }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (reaped_) return;
    InterruptGate gate;
    if (gate.ending()) return;  // the watcher has taken care of it
    ::kill(-pid_, SIGKILL);
    int status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    g_running_child = -1;
  }

  pid_t pid() const { return pid_; }

  // How the child ended, once it has; nothing while it still runs.
  std::optional<ChildEnd> try_wait() {
    InterruptGate gate;
    if (gate.ending()) return std::nullopt;
    int status = 0;
    pid_t result;
    do {
      result = ::waitpid(pid_, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return std::nullopt;
    reaped_ = true;
    g_running_child = -1;
    // Someone else reaped it (ECHILD): it has ended, its status is lost.
    if (result < 0) return ChildEnd{.signaled = false, .code = 127};
    if (WIFSIGNALED(status)) return ChildEnd{.signaled = true, .code = WTERMSIG(status)};
    return ChildEnd{.signaled = false, .code = WEXITSTATUS(status)};
  }

 private:
  pid_t pid_;
  bool reaped_ = false;
};

bool is_executable_file(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> candidates(std::string_view program, std::string_view search_path) {
  std::vector<std::string> paths;
  if (program.find('/') != std::string_view::npos) {
    paths.emplace_back(program);
    return paths;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t end = search_path.find(':', start);
    std::string_view dir = search_path.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string path = dir.empty() ? std::string(".") : std::string(dir);
    path += '/';
    path += program;
    paths.push_back(std::move(path));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return paths;
}

// The candidates for `program` from the first that is an executable file on, in the order
// of the search; empty when none is.
std::vector<std::string> from_first_executable(std::string_view program,
                                               std::string_view search_path) {
  std::vector<std::string> paths = candidates(program, search_path);
  paths.erase(paths.begin(), std::find_if(paths.begin(), paths.end(), is_executable_file));
  return paths;
}

// The two output pipes of a child, from our side.
struct Pipes {
  PipeEnds out;
  PipeEnds err;
};

// Starts the first executable of `paths` (the candidates for `program`, the first of them
// known to be executable) that starts, with standard input from the null device and both
// output streams into `pipes`, in a process group of its own, with default signal handling
// and nothing blocked whatever the hosting process has ignored (Node.js ignores SIGPIPE) or
// masked. Nothing when no candidate starts or Ctrl-C has taken over.
std::optional<Child> spawn(const std::vector<std::string>& paths, std::string_view program,
                           std::span<const std::string_view> args, const Pipes& pipes) {
  FileActions actions;
  SpawnAttributes attributes;
  if (!actions.ok() || !attributes.ok()) return std::nullopt;
  if (::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) !=
          0 ||
      ::posix_spawn_file_actions_adddup2(actions.get(), pipes.out.write_end.get(), STDOUT_FILENO) !=
          0 ||
      ::posix_spawn_file_actions_adddup2(actions.get(), pipes.err.write_end.get(), STDERR_FILENO) !=
          0) {
    return std::nullopt;
  }
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  sigemptyset(&none);
  // A group of its own, so that a time limit or Ctrl-C ends whatever the probe started too.
  if (::posix_spawnattr_setsigdefault(attributes.get(), &all) != 0 ||
      ::posix_spawnattr_setsigmask(attributes.get(), &none) != 0 ||
      ::posix_spawnattr_setpgroup(attributes.get(), 0) != 0 ||
      ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                       POSIX_SPAWN_SETPGROUP) != 0) {
    return std::nullopt;
  }

  std::vector<std::string> arg_storage;
  arg_storage.emplace_back(program);
  for (std::string_view arg : args) arg_storage.emplace_back(arg);
  std::vector<char*> argv;
  for (std::string& arg : arg_storage) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Started under the gate: a probe started after Ctrl-C took over would outlive us.
  InterruptGate gate;
  if (gate.ending()) return std::nullopt;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // Checking first spares a process creation for every directory that lacks the program.
    if (i > 0 && !is_executable_file(path)) continue;
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), actions.get(), attributes.get(), argv.data(),
                      tier::process_environment()) == 0) {
      return std::optional<Child>(std::in_place, pid);
    }
  }
  return std::nullopt;
}

enum class ReadResult { kMore, kEnd };

// Reads what is available now, keeping at most kMaxCapturedOutput bytes in `captured`:
// enough to decide any probe, while the rest is read and dropped so that a tool that prints
// without end neither blocks on a full pipe nor fills our memory. Standard error is read
// only to keep the child from blocking (`captured` is null); its bytes are dropped.
ReadResult read_available(int fd, std::string* captured) {
  char buffer[64 * 1024];
  while (true) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      if (captured != nullptr && captured->size() < kMaxCapturedOutput) {
        captured->append(buffer, std::min(static_cast<std::size_t>(count),
                                          kMaxCapturedOutput - captured->size()));
      }
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::kMore;
    return ReadResult::kEnd;  // end of file, or an error that ends this stream for us
  }
}

int poll_timeout(Clock::time_point deadline, milliseconds cap) {
  auto remaining = std::chrono::ceil<milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp(remaining, milliseconds(0), cap).count());
}

// Reads both pipes while the child runs and tells how it ended once it has, or nothing at
// the deadline. Standard output is kept in `stdout_bytes`.
std::optional<ChildEnd> drain_until_exit(Child& child, const Pipes& pipes,
                                         Clock::time_point deadline, milliseconds time_limit,
                                         std::string& stdout_bytes) {
  const UniqueFd process_fd = tier::open_process_fd(child.pid());
  std::optional<ChildEnd> status;
  pollfd fds[3] = {{pipes.out.read_end.get(), POLLIN, 0},
                   {pipes.err.read_end.get(), POLLIN, 0},
                   {process_fd.valid() ? process_fd.get() : -1, POLLIN, 0}};
  std::string* captured[2] = {&stdout_bytes, nullptr};
  milliseconds fallback_interval(1);
  while (!status) {
    bool streams_open = fds[0].fd >= 0 || fds[1].fd >= 0;
    milliseconds cap = time_limit;
    if (!process_fd.valid()) {
      // Without a process descriptor, ask waitpid now and then: a child may end while a
      // process it left behind still holds the pipes open.
      cap = streams_open ? milliseconds(50) : fallback_interval;
      fallback_interval = std::min(fallback_interval * 2, milliseconds(50));
    }
    int ready = ::poll(fds, 3, poll_timeout(deadline, cap));
    if (ready < 0) {
      for (pollfd& fd : fds) fd.revents = 0;
      if (errno != EINTR) fds[0].fd = fds[1].fd = -1;  // the streams cannot be watched; wait
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 &&
          read_available(fds[i].fd, captured[i]) == ReadResult::kEnd) {
        fds[i].fd = -1;
      }
    }
    if (!process_fd.valid() || (fds[2].revents & POLLIN) != 0 || !streams_open) {
      status = child.try_wait();
    }
    if (!status && Clock::now() >= deadline) return std::nullopt;
  }
  // The child has ended; take what it wrote last, but do not wait for anything it left
  // running that still holds a pipe.
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd >= 0) read_available(fds[i].fd, captured[i]);
  }
  return status;
}

}  // namespace

#if !KODRA_TIER_LINUX
// Fallback: no such descriptor.
UniqueFd tier::open_process_fd(pid_t) { return UniqueFd(); }
#endif

#if !KODRA_TIER_DARWIN
char** tier::process_environment() { return environ; }
#endif

ProcessOutcome run_process(std::string_view program, std::span<const std::string_view> args,
                           std::string_view search_path, milliseconds time_limit) {
  const Clock::time_point deadline = Clock::now() + time_limit;
  // Looked for first: a tool that is not there costs no pipes, and no process creation is
  // tried in a directory that lacks it.
  const std::vector<std::string> paths = from_first_executable(program, search_path);
  if (paths.empty()) return NotStarted{};
  std::optional<PipeEnds> out = make_output_pipe();
  std::optional<PipeEnds> err = make_output_pipe();
  if (!out || !err) return NotStarted{};
  Pipes pipes{std::move(*out), std::move(*err)};

  std::optional<Child> child = spawn(paths, program, args, pipes);
  if (!child) return NotStarted{};
  // Only the child writes into the pipes now, so they end when it and its heirs are gone.
  pipes.out.write_end.reset();
  pipes.err.write_end.reset();

  Exited exited;
  const std::optional<ChildEnd> ending =
      drain_until_exit(*child, pipes, deadline, time_limit, exited.stdout_bytes);
  if (!ending) return TimedOut{};
  exited.signaled = ending->signaled;
  exited.code = ending->code;
  return exited;
}

bool can_start(std::string_view program, std::string_view search_path) {
  return !from_first_executable(program, search_path).empty();
}

std::string search_path_of_this_process() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "/bin:/usr/bin";
}

void end_running_child() {
  if (g_running_child <= 0) return;
  ::kill(-g_running_child, SIGKILL);
  int status;
  while (::waitpid(g_running_child, &status, 0) < 0 && errno == EINTR) {
  }
  g_running_child = -1;
}

}  // namespace kodra
