/*
 * Checks what Error does without asking the system: the order in which wrapped messages print, the
 * text built from a given number and description, and how kinds survive wrapping and count in
 * equality.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kodra {
namespace {

TEST(ErrorTest, PrintsMessageThenEveryCause) {
  Error inner("not a terminal");
  // The context repeats the inner message on purpose: wrapping drops no duplicates, so the text
  // prints twice.
  Error outer = inner.wrap("IO error: not a terminal");
  EXPECT_EQ(outer.to_string(), "IO error: not a terminal: not a terminal");
  EXPECT_EQ(outer.wrap("top").to_string(), "top: IO error: not a terminal: not a terminal");
  EXPECT_EQ(Error("alone").to_string(), "alone");
}

TEST(ErrorTest, ErrnoMessage) {
  struct Case {
    int code;
    const char* text;
    std::string expected;
  };
  // The descriptions are given by hand, so the expected strings hold on every system; null and
  // empty text both take the fallback.
  const Case cases[] = {
      {62, "Too many levels of symbolic links", "Too many levels of symbolic links (os error 62)"},
      {4321, nullptr, "Unknown error 4321 (os error 4321)"},
      {-1, "", "Unknown error -1 (os error -1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(errno_message(c.code, c.text), c.expected) << c.code;
}

// A clause added on the way up never changes what kind of failure it was.
TEST(ErrorTest, WrappingKeepsTheKind) {
  EXPECT_EQ(Error("bad").kind(), ErrorKind::kInvalidInput);
  for (ErrorKind kind : {ErrorKind::kInvalidInput, ErrorKind::kSystem, ErrorKind::kRefused,
                         ErrorKind::kInterrupted}) {
    const Error inner("inner", kind);
    EXPECT_EQ(inner.wrap("outer").kind(), kind);
    // Temporaries go through the moving overload, twice in a row; the line above covers the
    // copying one.
    EXPECT_EQ(Error(inner).wrap("outer").wrap("top").kind(), kind);
  }
  // The messages are equal, so only the kind can tell these apart.
  EXPECT_NE(Error("same", ErrorKind::kSystem), Error("same", ErrorKind::kRefused));
}

}  // namespace
}  // namespace kodra
