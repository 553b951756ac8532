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
}

}  // namespace
}  // namespace kodra
