/*
 * Tests `wait_until`, which waits for one descriptor to become readable or writable, on real
 * pipes. The expected results are 1 for ready, 0 when the time limit passes first, and -1 with
 * errno set on failure.
 */
#include "base/unique_fd.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace kodra {
namespace {

struct TestPipe {
  TestPipe() {
    Result<PipeEnds> made = make_pipe();
    // A failure is recorded without leaving the constructor, and `ends` then keeps its default
    // state.
    EXPECT_TRUE(made);
    if (made) ends = std::move(*made);
  }
  PipeEnds ends;
};

TEST(WaitUntilTest, ReadableWhenBytesWaitOrTheWriterIsGone) {
  TestPipe pipe;
  const int read_fd = pipe.ends.read_end.get();
  EXPECT_EQ(wait_until(read_fd, Readiness::kReadable, 0), 0);
  EXPECT_EQ(wait_until(pipe.ends.write_end.get(), Readiness::kWritable, 0), 1);
  ASSERT_EQ(::write(pipe.ends.write_end.get(), "k", 1), 1);
  EXPECT_EQ(wait_until(read_fd, Readiness::kReadable, 0), 1);
  char byte;
  ASSERT_EQ(::read(read_fd, &byte, 1), 1);
  // With the pipe drained and its writer closed, a read would return end of file at once, which
  // counts as readable.
  pipe.ends.write_end.reset();
  EXPECT_EQ(wait_until(read_fd, Readiness::kReadable, -1), 1);
}

TEST(WaitUntilTest, WaitsOutItsTimeLimit) {
  TestPipe pipe;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_until(pipe.ends.read_end.get(), Readiness::kReadable, 300), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST(WaitUntilTest, ADescriptorPastTheSetSizeOfTheCLibrary) {
  constexpr int kHigh = FD_SETSIZE + 476;
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  // The soft limit is one more than the highest descriptor allowed, hence `<=` and the `+ 1`
  // below; the hard limit caps how far it can be raised.
  if (limit.rlim_cur <= kHigh) {
    if (limit.rlim_max <= kHigh) GTEST_SKIP() << "may not open descriptor " << kHigh;
    rlimit raised = limit;
    raised.rlim_cur = kHigh + 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
  }
  TestPipe pipe;
  // The copy shares the pipe's read end, so the byte written below shows up at kHigh too.
  ASSERT_EQ(::dup2(pipe.ends.read_end.get(), kHigh), kHigh);
  const UniqueFd high(kHigh);
  EXPECT_EQ(wait_until(kHigh, Readiness::kReadable, 0), 0);
  ASSERT_EQ(::write(pipe.ends.write_end.get(), "k", 1), 1);
  EXPECT_EQ(wait_until(kHigh, Readiness::kReadable, 0), 1);
}

TEST(WaitUntilTest, NoDescriptorIsAFailure) {
  errno = 0;
  EXPECT_EQ(wait_until(-1, Readiness::kReadable, 0), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace kodra
