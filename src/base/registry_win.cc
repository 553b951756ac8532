#include "base/registry.h"
#include "base/win32.h"

namespace kodra {

std::optional<std::string> registry_string(RegistryView view, std::string_view key,
                                           std::string_view name) {
  const bool machine = view == RegistryView::kMachine32Bit;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, win32::wide(key).c_str(), 0,
                    KEY_QUERY_VALUE | (machine ? KEY_WOW64_32KEY : 0), &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring value_name = win32::wide(name);
  std::optional<std::string> value;
  // The size can grow between asking and reading; a few rounds settle it.
  for (int round = 0; round < 4 && !value; ++round) {
    DWORD size = 0;
    // RegGetValueW ends the text with a NUL, which a stored value may lack.
    LSTATUS status =
        RegGetValueW(opened, nullptr, value_name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size);
    if (status != ERROR_SUCCESS) break;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(opened, nullptr, value_name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(),
                          &size);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) break;
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    value = win32::narrow(text);
  }
  RegCloseKey(opened);
  return value;
}

}  // namespace kodra
