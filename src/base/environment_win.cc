#include "base/environment.h"
#include "base/win32.h"

namespace kodra {

std::optional<std::string> environment_variable(const std::string& name) {
  const std::wstring wide_name = win32::wide(name);
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    // 0 is an unset variable, or an empty one, which leaves the last error alone.
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // Too small: the length asked for counts the terminating NUL.
    if (length >= value.size()) {
      value.resize(length);
      continue;
    }
    value.resize(length);
    return win32::narrow(value);
  }
}

std::optional<std::string> home_directory() {
  std::optional<std::string> profile = environment_variable("USERPROFILE");
  if (profile && profile->empty()) return std::nullopt;
  return profile;
}

}  // namespace kodra
