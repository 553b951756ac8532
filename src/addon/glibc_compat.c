/* What the static C++ library of this machine, built against a newer glibc, expects the C
   library to define, for the shipped add-ons that load on every glibc from 2.28 on. The
   definitions are hidden: they serve the add-on's own copy of the C++ library and nothing
   outside it. The symbol test of the packed add-ons fails when another one goes missing. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#define KODRA_HIDDEN __attribute__((visibility("hidden")))

/* The package supports glibc 2.28 or newer, the floor of Node.js 20's own binaries. One
   reference to a function that first appeared in 2.28 makes an older glibc refuse to load
   the add-on, and the launcher then names the platforms it runs on. */
__attribute__((used)) KODRA_HIDDEN int (*const kodra_glibc_floor)(int, const char*, int, unsigned int,
                                                                  struct statx*) = statx;

/* Newer glibc sets this to 1 while the process has a single thread, and the C++ library
   then skips atomic operations. 0 is right in every process: they stay atomic. */
KODRA_HIDDEN char __libc_single_threaded = 0;

/* Fills `out` from /dev/urandom; 0 on success. */
static int read_urandom(unsigned char* out, size_t size) {
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, out + got, size - got);
    if (n > 0) {
      got += (size_t)n;
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fd);
  return got == size ? 0 : -1;
}

/* 32 random bits from the kernel, as newer glibc gives them; like there, a process that
   can reach no source of randomness is ended rather than handed predictable numbers. */
KODRA_HIDDEN uint32_t arc4random(void) {
  uint32_t value;
  unsigned char* out = (unsigned char*)&value;
  size_t got = 0;
  while (got < sizeof value) {
    ssize_t n = getrandom(out + got, sizeof value - got, 0);
    if (n > 0) {
      got += (size_t)n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (read_urandom(out + got, sizeof value - got) == 0) {
      break;
    } else {
      abort();
    }
  }
  return value;
}
