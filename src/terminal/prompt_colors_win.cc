#include <windows.h>

#include <string>

#include "base/windows_text.h"
#include "terminal/prompt_colors.h"

namespace kodra {

EnvLookup process_env() {
  return [](std::string_view name) -> std::optional<std::string> {
    const std::u16string wide_name = windows::to_utf16(name);
    const auto* wide = reinterpret_cast<const wchar_t*>(wide_name.c_str());
    std::u16string value(64, u'\0');
    for (;;) {
      // 0 is both "not set" and "set to nothing"; only the error code tells them apart.
      ::SetLastError(ERROR_SUCCESS);
      DWORD length = ::GetEnvironmentVariableW(wide, reinterpret_cast<wchar_t*>(value.data()),
                                               static_cast<DWORD>(value.size()));
      if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      if (length < value.size()) {
        value.resize(length);
        // Unpaired surrogates stay visible as such, so that the value counts as no text.
        return windows::to_utf8(value, windows::LoneSurrogates::kKeep);
      }
      value.resize(length);  // the size needed, its terminating NUL included
    }
  };
}

TermRule platform_term_rule() { return TermRule::kMayBeUnset; }

}  // namespace kodra
