#include "base/error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(ErrorTest, PrintsMessageThenEveryCause) {
  Error inner("not a terminal");
  Error outer = inner.wrap("IO error: not a terminal");
  EXPECT_EQ(outer.to_string(), "IO error: not a terminal: not a terminal");
  EXPECT_EQ(outer.wrap("top").to_string(), "top: IO error: not a terminal: not a terminal");
  EXPECT_EQ(Error("alone").to_string(), "alone");
}

TEST(ErrorTest, OsErrorsCarryTheNumberAndNoPath) {
  EXPECT_EQ(Error::from_errno(ENOTDIR).to_string(), "Not a directory (os error 20)");
  EXPECT_EQ(Error::from_errno(ENOTEMPTY).to_string(), "Directory not empty (os error 39)");
  EXPECT_EQ(Error::from_errno(ENOTDIR).kind(), ErrorKind::kSystem);
}

// A clause added on the way up never changes what kind of failure it was.
TEST(ErrorTest, WrappingKeepsTheKind) {
  EXPECT_EQ(Error("bad").kind(), ErrorKind::kInvalidInput);
  for (ErrorKind kind : {ErrorKind::kInvalidInput, ErrorKind::kSystem, ErrorKind::kRefused,
                         ErrorKind::kInterrupted}) {
    const Error inner("inner", kind);
    EXPECT_EQ(inner.wrap("outer").kind(), kind);
    EXPECT_EQ(Error(inner).wrap("outer").wrap("top").kind(), kind);
  }
  EXPECT_NE(Error("same", ErrorKind::kSystem), Error("same", ErrorKind::kRefused));
}

}  // namespace
}  // namespace kodra
