/*
 * Types raw key bytes into a Confirmation and checks whether it finishes, what it answers and how
 * it is drawn before and after.
 */
#include "terminal/confirmation.h"

#include <gtest/gtest.h>

#include "testing/prompt_machine_testing.h"

namespace kodra {
namespace {

TEST(ConfirmationTest, Keys) {
  // Several rows mix in keys that answer nothing: "ay" passes over "a" and takes "y", and the two
  // bytes before "n" form one character that is ignored.
  struct {
    const char* keys;
    std::optional<bool> answer;  // nothing: still waiting
  } cases[] = {
      {"y", true},
      {"Y", true},
      {"n", false},
      {"N", false},
      {"\r", false},
      {"x e\x1b", std::nullopt},
      {"\x1b[A\x7fq", std::nullopt},
      {"ay", true},
      {"\xc3\xbf"
       "n",
       false},
  };
  for (const auto& c : cases) {
    Confirmation confirmation(PromptTheme(false), "Continue?");
    bool done = type_keys(confirmation, c.keys);
    EXPECT_EQ(done, c.answer.has_value()) << ::testing::PrintToString(c.keys);
    if (done) {
      // answer() is false before any key as well, so it means something only once the question is
      // done.
      EXPECT_EQ(confirmation.answer(), *c.answer) << ::testing::PrintToString(c.keys);
    }
  }
}

TEST(ConfirmationTest, Frames) {
  Confirmation confirmation(PromptTheme(false), "Continue?");
  Frame waiting = confirmation.frame({80, 24});
  EXPECT_EQ(waiting.lines, std::vector<std::string>{"? Continue? (y/n) › no"});
  EXPECT_FALSE(waiting.cursor_visible);
  type_keys(confirmation, "Y");
  Frame done = confirmation.frame({80, 24});
  EXPECT_EQ(done.lines, std::vector<std::string>{"✔ Continue? · yes"});
  EXPECT_TRUE(done.cursor_visible);
}

}  // namespace
}  // namespace kodra
