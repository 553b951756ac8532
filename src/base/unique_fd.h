// POSIX descriptors for the platform units that work with them (files, directories,
// processes, the terminal): one owner that closes its descriptor when it goes, pipes, and
// the loop that writes a whole buffer. On Windows the owner holds a descriptor of the C runtime
// (_open_osfhandle makes one of a handle), and the write loop is not there: the Windows
// units write to handles (base/win32.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string_view>

#include "base/error.h"

namespace kodra {

// An owned descriptor, closed when it goes; -1 owns nothing.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives up ownership without closing.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor now.
  void reset();

 private:
  int fd_ = -1;
};

// A pipe whose ends are both close-on-exec, so that no child started meanwhile holds them:
// made so at once where the system can (Linux's pipe2), marked right after elsewhere. The
// system's reason on failure. POSIX builds only.
struct PipeEnds {
  UniqueFd read_end;
  UniqueFd write_end;
};
Result<PipeEnds> make_pipe();

// A descriptor to wait for, to read from (a hang-up counts) or to write to; `ready` tells
// afterwards whether it can.
struct Awaited {
  enum Direction { kRead, kWrite };
  int fd = -1;
  Direction direction = kRead;
  bool ready = false;
};

// Waits until one of `awaited` can be read or written, at most `timeout_ms` milliseconds
// (-1: as long as it takes): how many can, each marked `ready`; 0 when the time ran out; -1
// with errno set when the wait failed (EINTR included: the caller decides whether to wait
// again). Serves terminals as well as pipes and files on every POSIX system, and any
// descriptor number, past FD_SETSIZE too. POSIX builds only.
int wait_until_ready(std::span<Awaited> awaited, int timeout_ms);

// The same for one descriptor: 1 when it can be read or written, otherwise as above.
int wait_until_ready(int fd, Awaited::Direction direction, int timeout_ms);

// The write(2) call of write_all; tests substitute their own.
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);

// What write_bytes gives for a write that took no byte.
inline constexpr int kWroteNothing = -1;

// Writes every byte of `bytes` to `fd`: interrupted writes are repeated, and a descriptor
// that would block (one that Node.js made non-blocking) is waited for until it drains.
// 0 once everything is written; otherwise the errno of the failed write, or kWroteNothing.
int write_bytes(int fd, std::string_view bytes, WriteCall call);

// write_bytes as a Status: the system's reason, or "failed to write whole buffer".
Status write_all(int fd, std::string_view bytes, WriteCall call);

}  // namespace kodra
