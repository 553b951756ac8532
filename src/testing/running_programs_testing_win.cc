/*
 * Counts processes by executable name from a system-wide snapshot, and polls that count to wait
 * until none is left.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <string>

#include "base/win32.h"
#include "testing/running_programs_testing.h"

namespace kodra::testing {

int processes_running(std::string_view name) {
  const std::wstring image = win32::wide(std::string(name) + ".exe");
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  // A failed snapshot gives -1 rather than 0, so none_running does not take it for an absence.
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is filled in first.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, image.c_str()) == 0) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

bool none_running(std::string_view name) {
  for (int i = 0; i < 200; ++i) {
    if (processes_running(name) == 0) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace kodra::testing
