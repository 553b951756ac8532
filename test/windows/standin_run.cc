// A stand-in for the scaffolder's core behind the same `kodra::run`, for the Wine tests
// only (never shipped): with the real Node-API binding, the delay-load hook and the export
// list it makes an add-on that shows the Windows build works end to end before the core
// itself compiles for Windows. Its first argument picks what it does; it writes to standard
// output with WriteFile, byte for byte:
//   (none)               "stand-in core"
//   echo ARG...          the binding's other two arguments, then each ARG in brackets
//   exit N               ends the process with status N at once
//   error N              the system's text for error N, formatted like every os error
//   find NAME            where PATH and PATHEXT lead for NAME, or "not found"
//   run NAME ARG...      finds NAME, starts it with ARG... (a batch file through cmd.exe)
//                        on this process's standard handles, then "exit N"
//   probe MS NAME ARG... the core's process runner: NAME found and run with ARG... and a
//                        time limit of MS milliseconds, then how it ended ("exited N, B
//                        bytes" and the bytes when there are few, "timed out", "not started")
//   left NAME            how many processes of NAME.exe are still running after a few
//                        seconds (at once when none is)
//   runtime              threads under a mutex, an exception, and zlib, all linked in
//   lock NS DIR STOP     takes the mutex that locks DIR in the namespace NS ("Global" or
//                        "Local"), says "locked", and lets go once the file STOP exists
#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/process.h"
#include "base/windows_command_line.h"
#include "base/windows_error_text.h"
#include "base/windows_lock_name.h"
#include "base/windows_program_search.h"
#include "base/windows_text.h"
#include "lib/run.h"
#include "testing/running_programs_testing.h"

namespace kodra {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring wide(std::string_view text) {
  std::u16string utf16 = windows::to_utf16(text);
  return std::wstring(reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size());
}

std::string narrow(std::wstring_view text) {
  return windows::to_utf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

void say(std::string_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return;
    text.remove_prefix(written);
  }
}

std::string system_error(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length != 0 ? narrow(std::wstring_view(buffer, length)) : std::string();
  if (buffer != nullptr) LocalFree(buffer);
  return windows::format_system_error(text, code);
}

std::optional<std::string> environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return narrow(value);
}

std::optional<windows::FoundProgram> find(const std::string& name) {
  const std::optional<std::string> path = environment(L"PATH");
  const std::optional<std::string> pathext = environment(L"PATHEXT");
  std::optional<std::string_view> extensions;
  if (pathext) extensions = *pathext;
  return windows::find_program(name, path.value_or(""), extensions, [](const std::string& file) {
    const DWORD attributes = GetFileAttributesW(wide(file).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  });
}

std::string run_found(const std::vector<std::string>& args) {
  const std::optional<windows::FoundProgram> program = find(args[1]);
  if (!program) return "not found\n";
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  std::string application = program->path;
  Result<std::string> line = windows::command_line(application, rest);
  if (program->kind == windows::ProgramKind::kBatch) {
    application = environment(L"ComSpec").value_or("C:\\windows\\system32\\cmd.exe");
    line = windows::batch_command_line(application, program->path, rest);
  }
  if (!line) return "refused: " + line.error().message() + "\n";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring command = wide(*line);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(wide(application).c_str(), command.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &process)) {
    return "not started: " + system_error(GetLastError()) + "\n";
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return "exit " + std::to_string(code) + "\n";
}

std::string probe(const std::vector<std::string>& args) {
  const std::vector<std::string_view> rest(args.begin() + 3, args.end());
  const ProcessOutcome outcome = run_process(args[2], rest, environment(L"PATH").value_or(""),
                                             std::chrono::milliseconds(std::stoul(args[1])));
  if (std::holds_alternative<NotStarted>(outcome)) return "not started\n";
  if (std::holds_alternative<TimedOut>(outcome)) return "timed out\n";
  const Exited& exited = std::get<Exited>(outcome);
  std::string text = "exited " + std::to_string(exited.code) + ", " +
                     std::to_string(exited.stdout_bytes.size()) + " bytes";
  if (exited.stdout_bytes.size() < 100) text += ": " + exited.stdout_bytes;
  return text + "\n";
}

// A process being killed may still be listed for a moment: the count is taken again for a
// few seconds until none is left.
std::string left(const std::string& name) {
  int count = testing::processes_running(name);
  for (int round = 0; round < 50 && count != 0; ++round) {
    Sleep(100);
    count = testing::processes_running(name);
  }
  return name + " left: " + std::to_string(count) + "\n";
}

std::string runtime_check() {
  std::mutex mutex;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        std::lock_guard<std::mutex> lock(mutex);
        ++counter;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::string caught;
  try {
    throw std::runtime_error("thrown across frames");
  } catch (const std::exception& error) {
    caught = error.what();
  }
  const char text[] = "kodra";
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08lx", crc32(0, reinterpret_cast<const Bytef*>(text), 5));
  return "threads " + std::to_string(counter) + ", " + caught + ", crc32 " + crc + "\n";
}

// Holds the lock of `dir` as a run of the scaffolder on another session would.
std::string hold_lock(const std::string& name_space, const std::string& dir,
                      const std::string& stop) {
  HANDLE directory = CreateFileW(wide(dir).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  if (directory == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(directory, &info)) {
    return "no directory: " + system_error(GetLastError()) + "\n";
  }
  CloseHandle(directory);
  const std::string name =
      name_space + "\\" +
      windows::directory_lock_name(
          info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
  HANDLE mutex = CreateMutexW(nullptr, TRUE, wide(name).c_str());
  if (mutex == nullptr) return "no mutex: " + system_error(GetLastError()) + "\n";
  say("locked\n");
  while (GetFileAttributesW(wide(stop).c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return "released\n";
}

}  // namespace

void run(std::vector<std::string> args, std::optional<std::string> bin_name,
         std::optional<std::string> detected_manager) {
  const std::string command = args.empty() ? "" : args[0];
  if (command.empty()) {
    say("stand-in core\n");
  } else if (command == "echo") {
    std::string text = "bin " + bin_name.value_or("(none)") + ", manager " +
                       detected_manager.value_or("(none)") + "\n";
    for (std::size_t i = 1; i < args.size(); ++i) text += "[" + args[i] + "]\n";
    say(text);
  } else if (command == "exit" && args.size() == 2) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(std::stoul(args[1])));
  } else if (command == "error" && args.size() == 2) {
    say(system_error(static_cast<DWORD>(std::stoul(args[1]))) + "\n");
  } else if (command == "find" && args.size() == 2) {
    const std::optional<windows::FoundProgram> program = find(args[1]);
    if (!program) {
      say("not found\n");
    } else {
      say(program->path + (program->kind == windows::ProgramKind::kBatch ? " (batch)\n" : "\n"));
    }
  } else if (command == "run" && args.size() >= 2) {
    say(run_found(args));
  } else if (command == "probe" && args.size() >= 3) {
    say(probe(args));
  } else if (command == "left" && args.size() == 2) {
    say(left(args[1]));
  } else if (command == "lock" && args.size() == 4) {
    say(hold_lock(args[1], args[2], args[3]));
  } else if (command == "runtime") {
    say(runtime_check());
  } else {
    say("unknown stand-in command\n");
  }
}

}  // namespace kodra
