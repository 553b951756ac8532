#include <gtest/gtest.h>
#include <windows.h>

#include "base/error.h"

namespace kodra {
namespace {

// The system's own words (Wine's are not Windows'), made one line, with the code after them.
TEST(ErrorTest, SystemErrorsCarryTheSystemsTextAndTheCode) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DIR_NOT_EMPTY,
                           ERROR_DIRECTORY, ERROR_SHARING_VIOLATION}) {
    const std::string text = Error::from_system_error(code).to_string();
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    ASSERT_TRUE(text.ends_with(suffix)) << text;
    EXPECT_GT(text.size(), suffix.size() + 3) << text;
    EXPECT_FALSE(text.starts_with("Unknown error")) << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_EQ(Error::from_system_error(code).kind(), ErrorKind::kSystem);
  }
  EXPECT_EQ(Error::from_system_error(0x2000FFFEu).to_string(),
            "Unknown error (os error 536936446)");
}

}  // namespace
}  // namespace kodra
