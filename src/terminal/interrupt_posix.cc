#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "base/interrupt_gate.h"
#include "base/output.h"
#include "base/palette.h"
#include "base/posix_tier.h"
#include "base/process.h"
#include "base/unique_fd.h"
#include "terminal/interrupt.h"
#include "terminal/raw_mode.h"

namespace kodra {
namespace {

constexpr char kThreadName[] = "ctrl-c";

// The signals that end the process through the watcher; SIGINT always, the others unless
// they were ignored when the handler came (nohup, a shell's background job).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::mutex g_install_mutex;
bool g_installed = false;  // guarded by g_install_mutex
// Read by the signal handler, so a plain int set before the handler is registered.
volatile sig_atomic_t g_signal_pipe_write = -1;
// Set by the signal handler: lock-free atomics are safe there.
std::atomic<int> g_ending_signal{0};
std::atomic<unsigned long> g_stop_requests{0};
std::atomic<unsigned long> g_continues{0};
static_assert(std::atomic<int>::is_always_lock_free &&
              std::atomic<unsigned long>::is_always_lock_free);

// Job control's state. A stop request is carried out once: by the question it was handed
// to, by the scope that goes without taking it, or by the watcher when no question waits.
std::mutex g_job_mutex;
bool g_job_control = false;       // SIGTSTP and SIGCONT come to the watcher
bool g_question_waiting = false;  // a JobControlScope lives
unsigned long g_stops_done = 0;   // stop requests carried out (or taken)
int g_wake_read = -1;             // the question's wake-up pipe, both ends non-blocking
int g_wake_write = -1;

void on_signal(int signal_number) {
  int saved_errno = errno;
  if (signal_number == SIGTSTP) {
    g_stop_requests.fetch_add(1);
  } else if (signal_number == SIGCONT) {
    g_continues.fetch_add(1);
  } else {
    int none = 0;
    g_ending_signal.compare_exchange_strong(none, signal_number);
  }
  char byte = static_cast<char>(signal_number);
  // The write end is non-blocking: a flood of signals must not wedge the signalled thread.
  (void)!::write(g_signal_pipe_write, &byte, 1);
  errno = saved_errno;
}

[[noreturn]] void end_after_interrupt() {
  write_stderr(palette::kShowCursor);
  // _exit, not exit: this thread runs while Node.js may still be executing JavaScript, and
  // exit-time clean-up under its feet crashes the process now and then.
  end_process(0);
}

// Ends the process by `signal_number` itself, as if no handler had caught it, so that the
// shell sees the status it expects (128 + the number).
[[noreturn]] void end_by_signal(int signal_number) {
  std::fflush(stdout);
  std::fflush(stderr);
  // A quit the scaffolder has already dealt with leaves no core file behind.
  if (signal_number == SIGQUIT) {
    const rlimit none{0, 0};
    (void)::setrlimit(RLIMIT_CORE, &none);
  }
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);  // only if the signal did not end the process
}

// Stops the process with SIGTSTP's default action, and waits briefly after it is continued
// for SIGCONT's handler to have counted. Whether it was continued.
bool stop_process(bool whole_group) {
  const unsigned long before = g_continues.load();
  struct sigaction stop_default{};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction ours{};
  ::sigaction(SIGTSTP, &stop_default, &ours);
  sigset_t only;
  sigset_t previous;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &only, &previous);
  if (whole_group) {
    ::kill(0, SIGTSTP);
  } else {
    ::raise(SIGTSTP);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  // A group that no shell controls is not stopped at all; a continued one has been counted
  // by now, or is about to be.
  for (int i = 0; i < 20 && g_continues.load() == before; ++i) ::usleep(5000);
  return g_continues.load() != before;
}

void wake_question() {
  char byte = 1;
  (void)!::write(g_wake_write, &byte, 1);
}

// SIGTSTP on the watcher: handed to the waiting question, or carried out here.
void on_stop_request() {
  std::unique_lock<std::mutex> lock(g_job_mutex);
  const unsigned long requested = g_stop_requests.load();
  if (g_stops_done >= requested) return;
  if (g_question_waiting) {
    wake_question();
    return;
  }
  g_stops_done = requested;
  lock.unlock();
  InterruptGate gate;
  if (!gate.ending()) (void)stop_process(false);
}

void* watch(void* arg) {
  tier::name_this_thread(kThreadName);
  int read_fd = static_cast<int>(reinterpret_cast<intptr_t>(arg));
  // A background process that changes the terminal mode would be stopped for good.
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &block, nullptr);

  int signal_number = 0;
  for (;;) {
    char byte;
    ssize_t count = ::read(read_fd, &byte, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count != 1) {
      write_stderr("Critical system error while waiting for Ctrl-C\n");
      return nullptr;
    }
    signal_number = static_cast<unsigned char>(byte);
    if (signal_number == SIGTSTP) {
      on_stop_request();
    } else if (signal_number == SIGCONT) {
      std::lock_guard<std::mutex> lock(g_job_mutex);
      if (g_question_waiting) wake_question();
    } else {
      break;
    }
  }
  // Kept locked: from here on the main thread can neither put the terminal back into raw
  // mode, nor hide the cursor, nor start another process.
  close_interrupt_gate();
  end_running_child();
  // After a hang-up the terminal is gone (or no longer ours): nothing to put back or show.
  restore_published_terminal_mode();
  if (signal_number == SIGINT) end_after_interrupt();
  if (signal_number != SIGHUP || ::isatty(STDERR_FILENO) == 1) write_stderr(palette::kShowCursor);
  end_by_signal(signal_number);
}

// Makes `signal_number` come to the watcher, unless it was ignored and `keep_ignored`.
bool catch_signal(int signal_number, bool keep_ignored, struct sigaction* previous) {
  struct sigaction action{};
  action.sa_handler = on_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (keep_ignored) {
    struct sigaction current{};
    if (::sigaction(signal_number, nullptr, &current) != 0) return false;
    if (current.sa_handler == SIG_IGN) return false;
  }
  return ::sigaction(signal_number, &action, previous) == 0;
}

// The question's wake-up pipe; without it there is no job control, which is no failure.
void make_wake_pipe() {
  Result<PipeEnds> pipe = make_pipe();
  if (!pipe) return;
  for (int fd : {pipe->read_end.get(), pipe->write_end.get()}) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
  }
  g_wake_read = pipe->read_end.release();
  g_wake_write = pipe->write_end.release();
}

bool try_install() {
  Result<PipeEnds> pipe = make_pipe();
  if (!pipe) return false;
  const int write_fd = pipe->write_end.get();
  int flags = ::fcntl(write_fd, F_GETFL);
  if (flags < 0 || ::fcntl(write_fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  g_signal_pipe_write = write_fd;

  struct sigaction previous{};
  if (!catch_signal(SIGINT, false, &previous)) {
    g_signal_pipe_write = -1;
    return false;
  }

  pthread_t thread;
  const int read_fd = pipe->read_end.get();
  if (::pthread_create(&thread, nullptr, watch, reinterpret_cast<void*>(intptr_t{read_fd})) != 0) {
    ::sigaction(SIGINT, &previous, nullptr);
    g_signal_pipe_write = -1;
    return false;
  }
  // Both ends stay open for the rest of the process: the handler writes into one, the
  // watcher reads the other.
  (void)pipe->read_end.release();
  (void)pipe->write_end.release();
  tier::name_started_thread(thread, kThreadName);
  pthread_detach(thread);

  // The other signals are extras: one that cannot be caught keeps its own behaviour.
  for (int signal_number : kEndingSignals) {
    if (signal_number != SIGINT) (void)catch_signal(signal_number, true, nullptr);
  }
  make_wake_pipe();
  if (g_wake_read >= 0 && catch_signal(SIGTSTP, true, nullptr)) {
    std::lock_guard<std::mutex> lock(g_job_mutex);
    g_job_control = catch_signal(SIGCONT, false, nullptr);
  }
  return true;
}

// Reads what waits in the wake-up pipe, which only says that something happened.
void drain_wake_pipe() {
  char bytes[64];
  while (::read(g_wake_read, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

bool install_interrupt_handler() {
  std::lock_guard<std::mutex> lock(g_install_mutex);
  if (!g_installed) g_installed = try_install();
  return g_installed;
}

void raise_interrupt() { ::raise(SIGINT); }

void wait_for_interrupt_ending() {
  // sleep returns early when a signal arrives; the watcher ends the process meanwhile.
  for (int i = 0; i < 30; ++i) ::usleep(100 * 1000);
  const int signal_number = g_ending_signal.load();
  if (signal_number != 0 && signal_number != SIGINT) {
    write_stderr(palette::kShowCursor);
    end_by_signal(signal_number);
  }
  end_after_interrupt();
}

bool ending_for_signal() { return g_ending_signal.load() != 0; }

JobControlScope::JobControlScope() {
  std::lock_guard<std::mutex> lock(g_job_mutex);
  if (!g_job_control || g_question_waiting) return;
  g_question_waiting = true;
  drain_wake_pipe();
  wake_ = g_wake_read;
  continues_seen_ = g_continues.load();
}

JobControlScope::~JobControlScope() {
  if (wake_ == tty::kNoTerminal) return;
  std::unique_lock<std::mutex> lock(g_job_mutex);
  g_question_waiting = false;
  const unsigned long requested = g_stop_requests.load();
  if (g_stops_done >= requested) return;
  // Handed over but never taken: the question ended first, and the stop happens now.
  g_stops_done = requested;
  lock.unlock();
  InterruptGate gate;
  if (!gate.ending()) (void)stop_process(false);
}

JobControlScope::Event JobControlScope::take() {
  if (wake_ == tty::kNoTerminal) return Event::kNone;
  drain_wake_pipe();
  {
    std::lock_guard<std::mutex> lock(g_job_mutex);
    const unsigned long requested = g_stop_requests.load();
    if (g_stops_done < requested) {
      g_stops_done = requested;
      return Event::kSuspend;
    }
  }
  const unsigned long continues = g_continues.load();
  if (continues == continues_seen_) return Event::kNone;
  continues_seen_ = continues;
  return Event::kContinued;
}

bool JobControlScope::stop(bool whole_group) {
  const bool continued = stop_process(whole_group);
  continues_seen_ = g_continues.load();
  return continued;
}

}  // namespace kodra
