// A stand-in for a command-line tool in the Wine tests. Copied under the name of the tool
// it plays (rustc.exe, cargo.exe...), it appends a line to the file that KODRA_FAKE_LOG
// names, if set: its name and its arguments joined with single spaces. Then it answers as
// the file beside it, named after it with ".answer" (rustc.answer), says: the first line is
// the exit status, everything after it goes to standard output byte for byte. The status
// "hang" writes the same and never ends; "spawn" starts the fake named by the rest (beside
// this one), leaves it running and ends with 0. Without an answer file it writes each
// argument in brackets on a line of its own and exits with 0, which shows how its C runtime
// split the command line it was given.
#include <windows.h>

#include <string>

#include "base/windows_text.h"

namespace {

std::string narrow(const wchar_t* text) {
  const std::wstring_view view(text);
  return kodra::windows::to_utf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(view.data()), view.size()));
}

void write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return;
    bytes.remove_prefix(written);
  }
}

std::string read_file(const std::wstring& path, bool& found) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  found = file != INVALID_HANDLE_VALUE;
  std::string bytes;
  if (!found) return bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = path.substr(slash + 1);
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);

  wchar_t log_name[MAX_PATH];
  if (GetEnvironmentVariableW(L"KODRA_FAKE_LOG", log_name, MAX_PATH) != 0) {
    std::string line = narrow(name.c_str());
    for (int i = 1; i < argc; ++i) line.append(" ").append(narrow(argv[i]));
    HANDLE log = CreateFileW(log_name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, 0, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
      write_all(log, line + "\n");
      CloseHandle(log);
    }
  }

  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  bool answered = false;
  const std::string answer = read_file(path.substr(0, slash + 1) + name + L".answer", answered);
  if (!answered) {
    for (int i = 1; i < argc; ++i)
      write_all(out, std::string("[").append(narrow(argv[i])).append("]\n"));
    return 0;
  }
  const std::size_t line_end = answer.find('\n');
  const std::string status = answer.substr(0, line_end);
  const std::string_view rest =
      line_end == std::string::npos ? "" : std::string_view(answer).substr(line_end + 1);
  if (status == "spawn") {
    // Starts the tool named by the rest beside this one, leaves it running, and ends.
    const std::u16string other_name = kodra::windows::to_utf16(rest);
    const std::wstring other =
        path.substr(0, slash + 1) + std::wstring(other_name.begin(), other_name.end()) + L".exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(other.c_str(), nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
      return 2;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
  }
  write_all(out, rest);
  if (status == "hang") Sleep(INFINITE);
  return std::stoi(status);
}
