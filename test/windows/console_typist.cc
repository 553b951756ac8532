// Types into the console it shares with the program that started it, for the Wine tests:
// the keys come as records the way a console with virtual-terminal input delivers them (no
// virtual-key code, one UTF-16 unit each, a cursor key as its escape sequence) and Ctrl-C
// as a key, which Wine's own console never does. It waits until the console's input leaves
// line mode (a prompt holds it in raw mode), writes a press and a release for every UTF-16
// unit of the file named by its argument (UTF-8; U+0003 goes as Ctrl+C) and exits with 0;
// after 30 s without raw mode it gives up with 1.
#include <windows.h>

#include <string>
#include <vector>

#include "base/windows_text.h"

namespace {

std::string read_file(const wchar_t* path) {
  std::string bytes;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
    bytes.append(buffer, count);
  CloseHandle(file);
  return bytes;
}

INPUT_RECORD key_record(char16_t unit, bool pressed) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = pressed ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.uChar.UnicodeChar = static_cast<wchar_t>(unit);
  if (unit == 0x03) {
    key.wVirtualKeyCode = 'C';
    key.dwControlKeyState = LEFT_CTRL_PRESSED;
  }
  return record;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::u16string units = kodra::windows::to_utf16(read_file(argv[1]));
  HANDLE console =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return 1;
  for (int waited = 0;; waited += 10) {
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode) && (mode & ENABLE_LINE_INPUT) == 0) break;
    if (waited >= 30'000) return 1;
    Sleep(10);
  }
  std::vector<INPUT_RECORD> records;
  for (char16_t unit : units) {
    records.push_back(key_record(unit, true));
    records.push_back(key_record(unit, false));
  }
  DWORD written = 0;
  if (!records.empty() &&
      !WriteConsoleInputW(console, records.data(), static_cast<DWORD>(records.size()), &written)) {
    return 1;
  }
  return written == records.size() ? 0 : 1;
}
