/*
 * Pins the exact Linux wording and numbers, which differ elsewhere: ENOTEMPTY is 39 here but 66 on
 * macOS.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "base/error.h"

namespace kodra {
namespace {

TEST(ErrorTest, OsErrorsCarryTheNumberAndNoPath) {
  EXPECT_EQ(Error::from_errno(ENOTDIR).to_string(), "Not a directory (os error 20)");
  EXPECT_EQ(Error::from_errno(ENOTEMPTY).to_string(), "Directory not empty (os error 39)");
  EXPECT_EQ(Error::from_errno(ENOTDIR).kind(), ErrorKind::kSystem);
}

}  // namespace
}  // namespace kodra
