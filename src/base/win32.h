// What the Windows twins of the platform units share, for their *_win.cc files only: text
// between UTF-8 and the API's UTF-16, the calling thread's last error as an Error, an owned
// handle and the write loop. Paths and names keep unpaired surrogates
// (base/windows_text.h), so that every name read from the system can be handed back to it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/error.h"
#include "base/windows_text.h"

namespace kodra::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring wide(std::string_view utf8,
                         windows::LoneSurrogates lone = windows::LoneSurrogates::kKeep) {
  const std::u16string utf16 = windows::to_utf16(utf8, lone);
  return std::wstring(reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size());
}

inline std::string narrow(std::wstring_view utf16,
                          windows::LoneSurrogates lone = windows::LoneSurrogates::kKeep) {
  return windows::to_utf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()), lone);
}

inline std::unexpected<Error> last_error() {
  return fail(Error::from_system_error(GetLastError()));
}

// An owned handle, closed when it goes; null and INVALID_HANDLE_VALUE own nothing.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset() {
    if (valid()) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Writes every byte of `bytes` to the file or pipe `handle` (opened without overlapped I/O):
// 0 once everything is written, otherwise the system's error code.
DWORD write_whole(HANDLE handle, std::string_view bytes);

}  // namespace kodra::win32
