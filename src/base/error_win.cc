#include "base/error.h"
#include "base/win32.h"
#include "base/windows_error_text.h"

namespace kodra {

Error Error::from_system_error(std::uint32_t code) {
  // The text in the user's language, as Windows' own tools show it; no inserts, since
  // nothing would fill them.
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) {
    text = win32::narrow(std::wstring_view(buffer, length), windows::LoneSurrogates::kReplace);
  }
  if (buffer != nullptr) LocalFree(buffer);
  return Error(windows::format_system_error(text, code), ErrorKind::kSystem);
}

}  // namespace kodra
