// Types into the console of the program that started it, for the Wine tests:
// the keys come as records the way a console with virtual-terminal input delivers them (no
// virtual-key code, one UTF-16 unit each, a cursor key as its escape sequence) and Ctrl-C
// as a key, which Wine's own console never does. Arguments: KEYS REPORT PID.
//
// It switches the console's VT output processing off (so that a run must switch it on and
// put it back), writes the console's input and output modes, in hex, to the file REPORT
// (whose appearance tells the starter that it may go on), waits until the input leaves
// line mode (a prompt holds it in raw mode), writes a press and a release for every UTF-16
// unit of the file KEYS (UTF-8; U+0003 goes as Ctrl+C), waits for the process PID to end
// and adds the modes the console is left in to REPORT: "IN/OUT IN/OUT", before and after.
// It exits with 0; with 1 when a step fails or waits longer than 30 s (a step before the
// first note notes its failure instead). Its starter runs it detached from any console, so
// that it outlives the starter; it attaches to the starter's console itself.
#include <windows.h>

#include <cstdio>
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

// Appends `text` to the file at `path`.
bool append(const wchar_t* path, const std::string& text) {
  HANDLE file =
      CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size();
  CloseHandle(file);
  return whole;
}

std::string hex(DWORD mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(mode));
  return text;
}

// Notes in REPORT which step failed and why, for the test to show.
int failed(const wchar_t* report, const char* step) {
  const DWORD error = GetLastError();
  (void)append(report, std::string("failed:") + step + ":" + std::to_string(error));
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const std::u16string units = kodra::windows::to_utf16(read_file(argv[1]));
  const DWORD starter_id = static_cast<DWORD>(_wtoi(argv[3]));
  // Started detached, so that it outlives its starter, it joins the starter's console.
  for (int tries = 1; !AttachConsole(starter_id); ++tries) {
    if (tries == 50) return failed(argv[2], "AttachConsole");
    Sleep(20);
  }
  HANDLE console =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE starter = OpenProcess(SYNCHRONIZE, FALSE, starter_id);
  DWORD mode = 0;
  DWORD output_mode = 0;
  if (console == INVALID_HANDLE_VALUE) return failed(argv[2], "CONIN$");
  if (screen == INVALID_HANDLE_VALUE) return failed(argv[2], "CONOUT$");
  if (starter == nullptr) return failed(argv[2], "OpenProcess");
  if (!GetConsoleMode(console, &mode)) return failed(argv[2], "GetConsoleMode");
  if (!GetConsoleMode(screen, &output_mode) ||
      !SetConsoleMode(screen, output_mode & ~DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING}) ||
      !GetConsoleMode(screen, &output_mode)) {
    return failed(argv[2], "output mode");
  }
  if (!append(argv[2], hex(mode) + "/" + hex(output_mode))) return 1;
  for (int waited = 0; !GetConsoleMode(console, &mode) || (mode & ENABLE_LINE_INPUT) != 0;
       waited += 10) {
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
      (!WriteConsoleInputW(console, records.data(), static_cast<DWORD>(records.size()), &written) ||
       written != records.size())) {
    return 1;
  }
  if (WaitForSingleObject(starter, 30'000) != WAIT_OBJECT_0 || !GetConsoleMode(console, &mode) ||
      !GetConsoleMode(screen, &output_mode))
    return 1;
  std::string after(1, ' ');
  after += hex(mode) + "/" + hex(output_mode);
  return append(argv[2], after) ? 0 : 1;
}
