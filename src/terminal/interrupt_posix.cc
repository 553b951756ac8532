#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

std::mutex g_install_mutex;
bool g_installed = false;  // guarded by g_install_mutex
// Read by the signal handler, so a plain int set before the handler is registered.
volatile sig_atomic_t g_signal_pipe_write = -1;

void on_sigint(int) {
  int saved_errno = errno;
  char byte = 1;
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

void* watch(void* arg) {
  tier::name_this_thread(kThreadName);
  int read_fd = static_cast<int>(reinterpret_cast<intptr_t>(arg));
  // A background process that changes the terminal mode would be stopped for good.
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &block, nullptr);

  char byte;
  for (;;) {
    ssize_t count = ::read(read_fd, &byte, 1);
    if (count == 1) break;
    if (count < 0 && errno == EINTR) continue;
    write_stderr("Critical system error while waiting for Ctrl-C\n");
    return nullptr;
  }
  // Kept locked: from here on the main thread can neither put the terminal back into raw
  // mode, nor hide the cursor, nor start another process.
  close_interrupt_gate();
  end_running_child();
  restore_published_terminal_mode();
  end_after_interrupt();
}

bool try_install() {
  Result<PipeEnds> pipe = make_pipe();
  if (!pipe) return false;
  const int write_fd = pipe->write_end.get();
  int flags = ::fcntl(write_fd, F_GETFL);
  if (flags < 0 || ::fcntl(write_fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  g_signal_pipe_write = write_fd;

  struct sigaction action{};
  action.sa_handler = on_sigint;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  struct sigaction previous{};
  if (::sigaction(SIGINT, &action, &previous) != 0) {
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
  return true;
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
  end_after_interrupt();
}

}  // namespace kodra
