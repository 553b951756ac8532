// Whether this Windows program runs under Wine, for the few checks of Windows behaviour that
// Wine does not have: such a test skips there and names what Wine lacks. Windows only.
#pragma once

#include <windows.h>

namespace kodra::testing {

inline bool under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace kodra::testing
