// Writing to standard output and error on Windows when they are pipes or files: the bytes
// as they are, whole, and a reader that has gone told apart from other failures. (A console
// takes UTF-16 with its VT processing switched on; Wine hands a program started this way no
// console, so that path is left to the Wine end-to-end tests in tmux.)
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "base/output.h"
#include "base/output_stream.h"
#include "base/win32.h"

namespace kodra {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;
using win32::UniqueHandle;

// Standard output or error replaced by a pipe for the length of a test, read meanwhile by a
// thread of its own unless `read` is false (then its reader is gone at once).
class StreamPipe {
 public:
  StreamPipe(DWORD which, bool read = true) : which_(which), saved_(GetStdHandle(which)) {
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    EXPECT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
    UniqueHandle read_end(reader);
    write_ = UniqueHandle(writer);
    SetStdHandle(which_, write_.get());
    if (!read) return;
    reader_ = std::thread([this, end = std::move(read_end)] {
      char buffer[4096];
      DWORD got = 0;
      while (ReadFile(end.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        received_.append(buffer, got);
      }
    });
  }
  ~StreamPipe() {
    SetStdHandle(which_, saved_);
    write_.reset();
    if (reader_.joinable()) reader_.join();
  }

  // Ends the stream and gives back everything that was written to it.
  std::string drain() {
    SetStdHandle(which_, saved_);
    write_.reset();
    if (reader_.joinable()) reader_.join();
    return received_;
  }

 private:
  DWORD which_;
  HANDLE saved_;
  UniqueHandle write_;
  std::thread reader_;
  std::string received_;
};

TEST(OutputWinTest, PipesGetTheBytesAsTheyAre) {
  const std::string text =
      "a\nb\r\n\xC3\xBC\xE2\x82\xAC \x1b[31mred\x1b[0m\x1a" + std::string(1, '\0');
  for (StandardStream stream : {StandardStream::kOutput, StandardStream::kError}) {
    StreamPipe pipe(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    EXPECT_EQ(write_stream(stream, text), 0);
    EXPECT_EQ(write_stream(stream, ""), 0);
    EXPECT_EQ(pipe.drain(), text);
  }
}

// More than a pipe holds, read meanwhile by another thread: written whole, in order.
TEST(OutputWinTest, LargeWritesArriveWhole) {
  std::string text;
  for (int i = 0; text.size() < 3'000'000; ++i) text += std::to_string(i) + ",";
  StreamPipe pipe(STD_OUTPUT_HANDLE);
  EXPECT_EQ(write_stream(StandardStream::kOutput, text), 0);
  EXPECT_TRUE(pipe.drain() == text);
}

TEST(OutputWinTest, AReaderThatHasGoneIsToldApart) {
  StreamPipe pipe(STD_OUTPUT_HANDLE, false);
  const int code = write_stream(StandardStream::kOutput, "lost");
  ASSERT_NE(code, 0);
  const OutputFailure failure = output_failure(code);
  EXPECT_TRUE(failure.reader_gone) << failure.reason.to_string();
  EXPECT_EQ(failure.reason.to_string(), Error::from_system_error(code).to_string());

  const OutputFailure other = output_failure(ERROR_DISK_FULL);
  EXPECT_FALSE(other.reader_gone);
  EXPECT_EQ(other.reason.to_string(), Error::from_system_error(ERROR_DISK_FULL).to_string());
}

// A process started without the stream has nowhere to write it.
TEST(OutputWinTest, NoStreamIsAFailure) {
  const HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, nullptr);
  const int code = write_stream(StandardStream::kError, "x");
  SetStdHandle(STD_ERROR_HANDLE, saved);
  EXPECT_EQ(code, static_cast<int>(ERROR_INVALID_HANDLE));
}

// Ending the process flushes what stdio holds first, and keeps the status.
TEST(OutputWinTest, EndingFlushesStdioAndKeepsTheStatus) {
  EXPECT_EXIT(
      {
        static char buffer[256];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        std::fputs("held by stdio", stderr);
        end_process(3);
      },
      ExitedWithCode(3), Eq("held by stdio"));
  EXPECT_EXIT(end_process_for_broken_pipe(), ExitedWithCode(1), Eq(""));
}

}  // namespace
}  // namespace kodra
