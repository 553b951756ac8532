#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/environment.h"
#include "base/interrupt_gate.h"
#include "base/process.h"
#include "base/win32.h"
#include "base/windows_command_line.h"
#include "base/windows_program_search.h"

namespace kodra {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using win32::UniqueHandle;

// The job of the child that run_process waits for, which holds it and everything it
// started; null when none.
HANDLE g_running_job = nullptr;  // guarded by the InterruptGate

bool is_file(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<windows::FoundProgram> find(std::string_view program, std::string_view search_path) {
  const std::optional<std::string> pathext = environment_variable("PATHEXT");
  std::optional<std::string_view> extensions;
  if (pathext) extensions = *pathext;
  return windows::find_program(program, search_path, extensions, is_file);
}

// The command processor that runs batch files: %ComSpec%, else the system's own.
std::string command_processor() {
  if (std::optional<std::string> comspec = environment_variable("ComSpec");
      comspec && !comspec->empty()) {
    return *comspec;
  }
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "C:\\Windows\\System32\\cmd.exe";
  return win32::narrow(std::wstring_view(system, length)) + "\\cmd.exe";
}

// One output stream of the child, from our side: an overlapped pipe and the read in flight.
// Standard output keeps at most kMaxCapturedOutput bytes (`kept`); the rest is read and
// dropped, as is all of standard error, so that the child never blocks on a full pipe.
struct Stream {
  UniqueHandle pipe;
  UniqueHandle event;  // set when a read completes
  OVERLAPPED overlapped{};
  char buffer[16 * 1024];
  std::string* kept = nullptr;
  bool open = true;
  bool pending = false;

  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  // The system writes into `buffer` until a read in flight is done with.
  ~Stream() { complete(true); }

  void keep(DWORD count) {
    if (kept != nullptr && kept->size() < kMaxCapturedOutput) {
      kept->append(buffer, std::min<std::size_t>(count, kMaxCapturedOutput - kept->size()));
    }
  }

  // Reads until a read is left in flight or the stream has ended (every writer gone).
  void pump() {
    while (open && !pending) {
      ResetEvent(event.get());
      overlapped = OVERLAPPED{};
      overlapped.hEvent = event.get();
      DWORD count = 0;
      if (ReadFile(pipe.get(), buffer, sizeof buffer, &count, &overlapped)) {
        keep(count);
      } else if (GetLastError() == ERROR_IO_PENDING) {
        pending = true;
      } else {
        open = false;
      }
    }
  }

  // Takes the read in flight if it has completed; with `cancel`, gives it up and ends the
  // stream.
  void complete(bool cancel) {
    if (!pending) return;
    if (cancel) CancelIoEx(pipe.get(), &overlapped);
    DWORD count = 0;
    if (GetOverlappedResult(pipe.get(), &overlapped, &count, cancel)) {
      pending = false;
      keep(count);
      if (cancel) open = false;
      return;
    }
    if (!cancel && GetLastError() == ERROR_IO_INCOMPLETE) return;
    pending = false;
    open = false;
  }
};

// Makes `stream`'s pipe: an inbound overlapped end for us and an inheritable write end for
// the child, which the child alone gets (see spawn).
bool make_pipe(Stream& stream, UniqueHandle& child_end) {
  static std::atomic<unsigned> counter{0};
  const std::wstring name = L"\\\\.\\pipe\\create-kodra-app-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter++);
  stream.pipe = UniqueHandle(CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 64 * 1024,
      0, nullptr));
  if (!stream.pipe.valid()) return false;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  child_end = UniqueHandle(
      CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr));
  stream.event = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  return child_end.valid() && stream.event.valid();
}

// The started child in a job of its own that kills every process in it when the job
// closes. Whatever path leaves the runner, the job is ended first (under the InterruptGate,
// which Ctrl-C's handler takes to do the same), so that neither the probe nor a process it
// started outlives the call.
class Child {
 public:
  // Must be made under the gate, right after the process was made.
  Child(UniqueHandle process, UniqueHandle job)
      : process_(std::move(process)), job_(std::move(job)) {
    g_running_job = job_.get();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { end_job(); }

  HANDLE process() const { return process_.get(); }

  // Kills what is left in the job; the process itself may already have ended.
  void end_job() {
    InterruptGate gate;
    if (gate.ending() || !job_.valid()) return;  // the handler has taken care of it
    TerminateJobObject(job_.get(), 1);
    g_running_job = nullptr;
    job_.reset();
  }

 private:
  UniqueHandle process_;
  UniqueHandle job_;
};

// The pipes' ends that the child gets, with standard input from NUL.
struct ChildEnds {
  UniqueHandle input;
  UniqueHandle output;
  UniqueHandle error;
};

// Starts `application` with the command line `line`, its standard streams `ends`, no
// console of its own (so the console's Ctrl-C never reaches it: it ends with the job), in a
// job that is in place before its first instruction runs. Nothing when the system refuses
// or Ctrl-C has taken over.
std::unique_ptr<Child> spawn(const std::string& application, const std::string& line,
                             const ChildEnds& ends) {
  UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job.valid() || !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation,
                                               &limits, sizeof limits)) {
    return nullptr;
  }

  // Only these three handles reach the child, whatever else this process has made
  // inheritable; a system that refuses the list hands down the inheritable ones.
  HANDLE inherited[3] = {ends.input.get(), ends.output.get(), ends.error.get()};
  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<std::uint64_t> list_storage(list_size / sizeof(std::uint64_t) + 1);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
  bool have_list = InitializeProcThreadAttributeList(list, 1, 0, &list_size) != 0;
  if (have_list && !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                              sizeof inherited, nullptr, nullptr)) {
    DeleteProcThreadAttributeList(list);
    have_list = false;
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = have_list ? sizeof startup : sizeof startup.StartupInfo;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = ends.input.get();
  startup.StartupInfo.hStdOutput = ends.output.get();
  startup.StartupInfo.hStdError = ends.error.get();
  if (have_list) startup.lpAttributeList = list;

  std::wstring command = win32::wide(line);
  const DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW |
                      (have_list ? EXTENDED_STARTUPINFO_PRESENT : 0);
  PROCESS_INFORMATION process{};
  std::unique_ptr<Child> child;
  {
    // Started under the gate: a probe started after Ctrl-C took over would outlive us.
    InterruptGate gate;
    if (!gate.ending() &&
        CreateProcessW(win32::wide(application).c_str(), command.data(), nullptr, nullptr, TRUE,
                       flags, nullptr, nullptr, &startup.StartupInfo, &process)) {
      UniqueHandle thread(process.hThread);
      UniqueHandle started(process.hProcess);
      if (AssignProcessToJobObject(job.get(), started.get())) {
        child = std::make_unique<Child>(std::move(started), std::move(job));
        ResumeThread(thread.get());
      } else {
        TerminateProcess(started.get(), 1);
      }
    }
  }
  if (have_list) DeleteProcThreadAttributeList(list);
  return child;
}

milliseconds remaining(Clock::time_point deadline) {
  return std::max(milliseconds(0), std::chrono::ceil<milliseconds>(deadline - Clock::now()));
}

// Reads both streams while the child runs; true once it has ended, false at the deadline.
bool drain_until_exit(const Child& child, Stream& out, Stream& err, Clock::time_point deadline) {
  out.pump();
  err.pump();
  for (;;) {
    HANDLE waits[3] = {child.process()};
    Stream* owners[3] = {nullptr};
    DWORD count = 1;
    for (Stream* stream : {&out, &err}) {
      if (stream->pending) {
        owners[count] = stream;
        waits[count++] = stream->event.get();
      }
    }
    const DWORD woke = WaitForMultipleObjects(count, waits, FALSE,
                                              static_cast<DWORD>(remaining(deadline).count()));
    if (woke == WAIT_OBJECT_0) return true;
    if (woke > WAIT_OBJECT_0 && woke < WAIT_OBJECT_0 + count) {
      owners[woke - WAIT_OBJECT_0]->complete(false);
      owners[woke - WAIT_OBJECT_0]->pump();
      continue;
    }
    // The deadline, or the streams cannot be watched: wait for the child alone.
    if (woke != WAIT_TIMEOUT &&
        WaitForSingleObject(child.process(), static_cast<DWORD>(remaining(deadline).count())) ==
            WAIT_OBJECT_0) {
      return true;
    }
    return false;
  }
}

// Takes what the streams still hold once every writer is gone; a read that does not end
// soon (a writer outside the job) is given up.
void drain_rest(Stream& stream) {
  while (stream.open) {
    if (stream.pending && WaitForSingleObject(stream.event.get(), 200) == WAIT_TIMEOUT) {
      stream.complete(true);
      return;
    }
    stream.complete(false);
    stream.pump();
  }
}

}  // namespace

ProcessOutcome run_process(std::string_view program, std::span<const std::string_view> args,
                           std::string_view search_path, milliseconds time_limit) {
  const Clock::time_point deadline = Clock::now() + time_limit;
  const std::optional<windows::FoundProgram> found = find(program, search_path);
  if (!found) return NotStarted{};
  const std::vector<std::string> arguments(args.begin(), args.end());
  std::string application = found->path;
  Result<std::string> line = windows::command_line(application, arguments);
  if (found->kind == windows::ProgramKind::kBatch) {
    application = command_processor();
    line = windows::batch_command_line(application, found->path, arguments);
  }
  // An argument that the command line cannot carry unchanged is not passed at all.
  if (!line) return NotStarted{};

  Stream out;
  Stream err;
  ChildEnds ends;
  if (!make_pipe(out, ends.output) || !make_pipe(err, ends.error)) return NotStarted{};
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  ends.input = UniqueHandle(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherit, OPEN_EXISTING, 0, nullptr));
  if (!ends.input.valid()) return NotStarted{};

  std::unique_ptr<Child> child = spawn(application, *line, ends);
  if (!child) return NotStarted{};
  // Only the child and its heirs write into the pipes now, so they end when those are gone.
  ends = ChildEnds{};

  Exited exited;
  out.kept = &exited.stdout_bytes;
  if (!drain_until_exit(*child, out, err, deadline)) return TimedOut{};
  DWORD code = 0;
  GetExitCodeProcess(child->process(), &code);
  exited.code = static_cast<int>(code);
  // What the child left running goes with its job; then its last bytes are taken.
  child->end_job();
  drain_rest(out);
  drain_rest(err);
  return exited;
}

bool can_start(std::string_view program, std::string_view search_path) {
  return find(program, search_path).has_value();
}

std::string search_path_of_this_process() { return environment_variable("PATH").value_or(""); }

void end_running_child() {
  if (g_running_job == nullptr) return;
  TerminateJobObject(g_running_job, 1);
  g_running_job = nullptr;
}

}  // namespace kodra
