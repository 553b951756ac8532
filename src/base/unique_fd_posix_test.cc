#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "testing/error_testing.h"

namespace kodra {
namespace {

using testing::error_of;

// A scripted write(2): each call takes the next step; a positive step writes at most that
// many bytes, a negative one fails with that errno, zero writes nothing.
std::vector<int> script;
std::string sink;
ssize_t scripted_write(int, const void* buffer, std::size_t count) {
  // An exhausted script takes whatever is offered, so a case lists just the steps that differ from
  // a plain write.
  if (script.empty()) {
    sink.append(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
  }
  int step = script.front();
  script.erase(script.begin());
  if (step < 0) {
    errno = -step;
    return -1;
  }
  // A step larger than `count` must not read past the caller's buffer.
  std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(step));
  sink.append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

TEST(DirectoryWriteTest, WriteAllRepeatsUntilEverythingIsWritten) {
  struct Case {
    const char* name;
    std::vector<int> steps;
    std::string result;
    std::string written;
  } cases[] = {
      {"one call", {}, "success", "abcdef"},
      {"partial writes", {1, 2, 1}, "success", "abcdef"},
      {"interrupted calls are repeated", {-EINTR, 2, -EINTR}, "success", "abcdef"},
      {"a call that writes nothing", {3, 0}, "failed to write whole buffer", "abc"},
      {"a failing call", {2, -EIO}, "Input/output error (os error 5)", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning also drops steps that a failed case left unused.
    script = c.steps;
    sink.clear();
    EXPECT_EQ(error_of(write_all(-1, "abcdef", scripted_write)), c.result);
    EXPECT_EQ(sink, c.written);
  }
}

struct TestPipe {
  TestPipe() {
    Result<PipeEnds> made = make_pipe();
    // ASSERT_TRUE returns from the enclosing function, which a constructor does not allow; hence
    // EXPECT_TRUE and the separate check before the move.
    EXPECT_TRUE(made);
    if (made) ends = std::move(*made);
  }
  PipeEnds ends;
};

TEST(WaitUntilReadyTest, ReadableWhenBytesWaitOrTheWriterIsGone) {
  TestPipe pipe;
  const int read_fd = pipe.ends.read_end.get();
  EXPECT_EQ(wait_until_ready(read_fd, Awaited::kRead, 0), 0);
  EXPECT_EQ(wait_until_ready(pipe.ends.write_end.get(), Awaited::kWrite, 0), 1);
  ASSERT_EQ(::write(pipe.ends.write_end.get(), "k", 1), 1);
  EXPECT_EQ(wait_until_ready(read_fd, Awaited::kRead, 0), 1);
  char byte;
  ASSERT_EQ(::read(read_fd, &byte, 1), 1);
  // The byte was read first, so what makes the pipe readable now is its end of file alone.
  pipe.ends.write_end.reset();
  EXPECT_EQ(wait_until_ready(read_fd, Awaited::kRead, -1), 1);
}

TEST(WaitUntilReadyTest, MarksTheOnesThatAreReady) {
  TestPipe quiet;
  TestPipe written;
  ASSERT_EQ(::write(written.ends.write_end.get(), "k", 1), 1);
  Awaited awaited[] = {{.fd = quiet.ends.read_end.get()},
                       {.fd = written.ends.read_end.get()},
                       {.fd = quiet.ends.write_end.get(), .direction = Awaited::kWrite}};
  // Two are ready: the pipe holding a byte, and the write end of the empty pipe, which has room.
  EXPECT_EQ(wait_until_ready(awaited, -1), 2);
  EXPECT_FALSE(awaited[0].ready);
  EXPECT_TRUE(awaited[1].ready);
  EXPECT_TRUE(awaited[2].ready);
  // Nothing ready: none is marked, whatever an earlier wait left.
  EXPECT_EQ(wait_until_ready(std::span<Awaited>(awaited, 1), 0), 0);
  EXPECT_FALSE(awaited[0].ready);
}

TEST(WaitUntilReadyTest, WaitsOutItsTimeLimit) {
  TestPipe pipe;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_until_ready(pipe.ends.read_end.get(), Awaited::kRead, 300), 0);
  // The bound sits 50 ms below the limit to allow for timer rounding; no upper bound, so a busy
  // machine cannot fail it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST(WaitUntilReadyTest, ADescriptorPastTheSetSizeOfTheCLibrary) {
  // An fd_set has no bit for this descriptor; where FD_SETSIZE is 1024 it is 1500.
  constexpr int kHigh = FD_SETSIZE + 476;
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  // Descriptors run up to one below the soft limit, so opening kHigh takes a limit of at least
  // kHigh + 1.
  if (limit.rlim_cur <= kHigh) {
    if (limit.rlim_max <= kHigh) GTEST_SKIP() << "may not open descriptor " << kHigh;
    rlimit raised = limit;
    raised.rlim_cur = kHigh + 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
  }
  TestPipe pipe;
  ASSERT_EQ(::dup2(pipe.ends.read_end.get(), kHigh), kHigh);
  const UniqueFd high(kHigh);
  EXPECT_EQ(wait_until_ready(kHigh, Awaited::kRead, 0), 0);
  ASSERT_EQ(::write(pipe.ends.write_end.get(), "k", 1), 1);
  EXPECT_EQ(wait_until_ready(kHigh, Awaited::kRead, 0), 1);
  // Beside a low one, in the same set.
  Awaited both[] = {{.fd = pipe.ends.write_end.get(), .direction = Awaited::kWrite}, {.fd = kHigh}};
  // The byte is still unread and the pipe still has room, so both count.
  EXPECT_EQ(wait_until_ready(both, 0), 2);
}

TEST(WaitUntilReadyTest, NoDescriptorIsAFailure) {
  // Cleared so that EBADF can only come from the call below.
  errno = 0;
  EXPECT_EQ(wait_until_ready(-1, Awaited::kRead, 0), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace kodra
