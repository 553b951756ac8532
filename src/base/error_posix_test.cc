#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/error.h"

namespace kodra {
namespace {

// In the system's own words and numbers, whichever strerror_r its C library declares.
TEST(ErrorTest, OsErrorsCarryTheSystemsTextAndNumberAndNoPath) {
  for (int code : {ENOTDIR, ENOTEMPTY, ELOOP}) {
    EXPECT_EQ(Error::from_errno(code).to_string(),
              std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
    EXPECT_EQ(Error::from_errno(code).kind(), ErrorKind::kSystem);
  }
}

}  // namespace
}  // namespace kodra
