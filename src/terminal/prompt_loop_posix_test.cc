/*
 * Runs whole questions through run_prompt with a pipe as the input and checks how the loop ends,
 * what it wrote and what the machine holds afterwards. Keys go into the pipe before drive starts,
 * except where a thread adds some later. drive gathers the output into one string at a fixed
 * window of 80 by 24, and the themes are made without colours, so the expected text holds only
 * cursor and erase sequences besides the characters.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "base/unique_fd.h"
#include "terminal/confirmation.h"
#include "terminal/prompt_loop.h"
#include "terminal/selection.h"
#include "terminal/text_input.h"

namespace kodra {
namespace {

// A pipe standing in for the terminal's input.
class Input {
 public:
  Input() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_ = UniqueFd(fds[0]);
    write_ = UniqueFd(fds[1]);
  }
  // Nothing reads the pipe while a test types ahead, so the bytes must fit into the pipe's buffer;
  // a short write fails the test.
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(write_.get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // Drops the only write end, so a reader gets the buffered bytes first and then end of file
  // instead of blocking.
  void close_writer() { write_ = UniqueFd(); }
  int fd() const { return read_.get(); }

 private:
  UniqueFd read_;
  UniqueFd write_;
};

struct Outcome {
  Result<PromptEnd> end;
  std::string shown;
};

// The writer stays open unless the test closed it, so keys that do not finish the machine leave
// this call waiting for more.
Outcome drive(PromptMachine& machine, Input& input) {
  std::string shown;
  Result<PromptEnd> end = run_prompt(
      machine, input.fd(), [&](std::string_view text) { shown += text; },
      [] { return tty::WindowSize{80, 24}; });
  return {std::move(end), std::move(shown)};
}

TEST(PromptLoopTest, AnswersAndLeavesTypedAheadKeysForTheNextQuestion) {
  Input input;
  // One burst answers three questions: "my-app" and Enter, then Down and Enter, then "y". Each run
  // may consume only its own keys.
  input.type("my-app\r\x1b[B\ry");
  TextInput text(PromptTheme(false), "Project name", "kodra-app", {});
  // The cursor columns expected below are line widths: 2 + 12 + 1 + 11 + 1 + 1 + 1 = 29 for the
  // prompt, and 2 + 12 + 1 + 1 + 1 + 6 = 23 for the answered line.
  Outcome first = drive(text, input);
  ASSERT_TRUE(first.end.has_value());
  EXPECT_EQ(*first.end, PromptEnd::kAnswered);
  EXPECT_EQ(text.answer(), "my-app");
  // No redraw inside the burst of typing: the first frame, then the answered line.
  EXPECT_EQ(first.shown,
            "? Project name (kodra-app) › \r\x1b[29C"
            "\r\x1b[J✔ Project name · my-app\r\x1b[23C\r\n");

  Selection selection(PromptTheme(false), "Pick", {"a", "b"});
  Outcome second = drive(selection, input);
  ASSERT_TRUE(second.end.has_value());
  EXPECT_EQ(selection.cursor(), 1u);
  EXPECT_TRUE(second.shown.starts_with("\x1b[?25l"));
  EXPECT_TRUE(second.shown.ends_with("\x1b[?25h\r\x1b[J✔ Pick · b\r\x1b[10C\r\n"))
      << ::testing::PrintToString(second.shown);

  Confirmation confirmation(PromptTheme(false), "Sure?");
  ASSERT_TRUE(drive(confirmation, input).end.has_value());
  EXPECT_TRUE(confirmation.answer());
}

TEST(PromptLoopTest, CtrlCEndsTheQuestionWithTheCursorShown) {
  Input input;
  input.type("j\x03");
  Selection selection(PromptTheme(false), "Pick", {"a", "b"});
  Outcome result = drive(selection, input);
  // An interrupt is a normal result of the loop, not an error.
  ASSERT_TRUE(result.end.has_value());
  EXPECT_EQ(*result.end, PromptEnd::kInterrupted);
  EXPECT_TRUE(result.shown.ends_with("\r\n\x1b[?25h")) << ::testing::PrintToString(result.shown);
}

TEST(PromptLoopTest, EndOfInputIsAnErrorNotAHang) {
  Input input;
  input.type("abc");
  input.close_writer();
  Confirmation confirmation(PromptTheme(false), "Sure?");
  Outcome result = drive(confirmation, input);
  ASSERT_FALSE(result.end.has_value());
  // The reason shows twice because io_error puts it in the message and also keeps it as the cause.
  EXPECT_EQ(result.end.error().to_string(), "IO error: end of input: end of input");
  EXPECT_TRUE(result.shown.ends_with("\r\n\x1b[?25h"));
}

TEST(PromptLoopTest, ReadFailureCarriesTheSystemReason) {
  Input input;
  // The descriptor is open but not for reading, so read itself fails with EBADF.
  int write_only = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(write_only, 0);
  UniqueFd owned(write_only);
  TextInput text(PromptTheme(false), "Q", "", {});
  std::string shown;
  Result<PromptEnd> end = run_prompt(
      text, write_only, [&](std::string_view t) { shown += t; }, [] { return tty::WindowSize{}; });
  ASSERT_FALSE(end.has_value());
  EXPECT_EQ(end.error().to_string(),
            "IO error: Bad file descriptor (os error 9): Bad file descriptor (os error 9)");
}

TEST(PromptLoopTest, LoneEscapeAfterAPause) {
  Input input;
  input.type("\x1b");
  Selection selection(PromptTheme(false), "Pick", {"a", "b"});
  // The ESC alone is a key of its own once the input pauses; the later "[B" is then text,
  // which a list ignores, and "j" still moves.
  std::thread typist([&] {
    ::usleep(300 * 1000);
    // Were the ESC still pending, "[B" would complete a Down to entry 1 and "j" would wrap to 0,
    // so the cursor check below tells the two readings apart.
    input.type("[Bj\r");
  });
  Outcome result = drive(selection, input);
  // Joined before the assertions, since a failing ASSERT returns early and destroying a joinable
  // thread ends the process.
  typist.join();
  ASSERT_TRUE(result.end.has_value());
  EXPECT_EQ(selection.cursor(), 1u);
}

}  // namespace
}  // namespace kodra
