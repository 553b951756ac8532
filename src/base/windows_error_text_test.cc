#include "base/windows_error_text.h"

#include <gtest/gtest.h>

namespace kodra::windows {
namespace {

TEST(WindowsErrorTextTest, SystemTextsReadLikeOtherOsErrors) {
  const struct {
    std::string_view text;
    std::uint32_t code;
    std::string_view shown;
  } cases[] = {
      {"The directory is not empty.\r\n", 145, "The directory is not empty. (os error 145)"},
      {"Access is denied.\r\n", 5, "Access is denied. (os error 5)"},
      // Wine's texts are shorter, and some come without the line end.
      {"Directory is not empty.", 145, "Directory is not empty. (os error 145)"},
      // Texts that run over several lines keep one line; blanks inside a line stay as they are.
      {"The process cannot access the file because\r\nit is being used by another process.\r\n", 32,
       "The process cannot access the file because it is being used by another process. (os error "
       "32)"},
      {"First line.  \r\n\r\n  Second  line.\r\n", 1, "First line. Second  line. (os error 1)"},
      {"\r\n  Leading blanks.\t\r\n", 2, "Leading blanks. (os error 2)"},
      {"Bare LF\nline.\n", 3, "Bare LF line. (os error 3)"},
      // Inserts that IGNORE_INSERTS leaves in are Windows' own text.
      {"%1 is not a valid Win32 application.\r\n", 193,
       "%1 is not a valid Win32 application. (os error 193)"},
      // No text for the code.
      {"", 999999, "Unknown error (os error 999999)"},
      {" \r\n", 7, "Unknown error (os error 7)"},
      // Codes are unsigned, as HRESULT-style values are printed.
      {"Catastrophic failure\r\n", 0x8000FFFFu, "Catastrophic failure (os error 2147549183)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_system_error(c.text, c.code), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace kodra::windows
