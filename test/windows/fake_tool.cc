// A stand-in for a command-line tool in the Windows tests (the unit tests' FakeTools and the
// Wine end-to-end tests). Copied under the name of the tool it plays (rustc.exe, cargo.exe...),
// it appends a line to the file that KODRA_FAKE_LOG names, or else to calls.log beside it if
// that file exists: its name and its arguments joined with single spaces. Then it answers as
// the file beside it says, named after it and its first argument (cargo.kodra.answer), or
// after it alone (cargo.answer): the first
// line is the exit status, everything after it goes to standard output byte for byte, after
// what the file of the same name ending in ".stderr" holds has gone to standard error.
// Instead of a number the status may be:
//   hang        write the same and never end
//   spawn       start the fake named by the rest (beside this one) on the same standard
//               handles, leave it running and end with 0
//   spawn-hang  the same, but then never end
//   stdin       write the kind of standard input ("char", "disk", "pipe", "none") and how
//               many bytes reading it gave at once, then end with 0
// Without an answer file it writes each argument in brackets on a line of its own and exits
// with 0, which shows how its C runtime split the command line it was given.
#include <windows.h>

#include <string>

#include "base/windows_text.h"

namespace {

std::string narrow(std::wstring_view text) {
  return kodra::windows::to_utf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring wide(std::string_view text) {
  const std::u16string utf16 = kodra::windows::to_utf16(text);
  return std::wstring(utf16.begin(), utf16.end());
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

void append_line(const std::wstring& path, std::string_view line, DWORD disposition) {
  HANDLE log = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, disposition, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  write_all(log, line);
  CloseHandle(log);
}

// Starts the fake `name` beside this one on this process's standard handles.
bool start(const std::wstring& dir, std::string_view name) {
  const std::wstring other = dir + wide(name) + L".exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(other.c_str(), nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::string stdin_report() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return "none";
  std::string kind = "other";
  switch (GetFileType(input)) {
    case FILE_TYPE_CHAR:
      kind = "char";
      break;
    case FILE_TYPE_DISK:
      kind = "disk";
      break;
    case FILE_TYPE_PIPE:
      kind = "pipe";
      break;
  }
  char buffer[64];
  DWORD read = 0;
  if (!ReadFile(input, buffer, sizeof buffer, &read, nullptr)) return kind + " unreadable";
  return kind + " " + std::to_string(read);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring dir = path.substr(0, slash + 1);
  std::wstring name = path.substr(slash + 1);
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);

  std::string line = narrow(name);
  for (int i = 1; i < argc; ++i) line.append(" ").append(narrow(argv[i]));
  line += "\n";
  wchar_t log_name[MAX_PATH];
  if (GetEnvironmentVariableW(L"KODRA_FAKE_LOG", log_name, MAX_PATH) != 0) {
    append_line(log_name, line, OPEN_ALWAYS);
  } else {
    append_line(dir + L"calls.log", line, OPEN_EXISTING);
  }
  bool answered = false;
  std::wstring answer_name;
  std::string answer;
  if (argc > 1) {
    answer_name = dir + name + L"." + argv[1];
    answer = read_file(answer_name + L".answer", answered);
  }
  if (!answered) {
    answer_name = dir + name;
    answer = read_file(answer_name + L".answer", answered);
  }
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!answered) {
    for (int i = 1; i < argc; ++i) {
      std::string line = "[";
      line += narrow(argv[i]);
      line += "]\n";
      write_all(out, line);
    }
    return 0;
  }
  const std::size_t line_end = answer.find('\n');
  const std::string status = answer.substr(0, line_end);
  const std::string_view rest =
      line_end == std::string::npos ? "" : std::string_view(answer).substr(line_end + 1);
  if (status == "spawn" || status == "spawn-hang") {
    if (!start(dir, rest)) return 2;
    if (status == "spawn-hang") Sleep(INFINITE);
    return 0;
  }
  if (status == "stdin") {
    write_all(out, stdin_report());
    return 0;
  }
  bool has_errors = false;
  const std::string errors = read_file(answer_name + L".stderr", has_errors);
  if (has_errors) write_all(GetStdHandle(STD_ERROR_HANDLE), errors);
  write_all(out, rest);
  if (status == "hang") Sleep(INFINITE);
  return std::stoi(status);
}
