#include <windows.h>
// After windows.h, whose types they use.
#include <sddl.h>
#include <winternl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/directory.h"
#include "base/paths.h"
#include "base/win32.h"
#include "base/windows_lock_name.h"
#include "base/windows_pending_removals.h"
#include "base/windows_reparse.h"

namespace kodra {

namespace {

using win32::UniqueHandle;

// ntdll's calls, found at run time so that the add-on imports nothing but KERNEL32, msvcrt
// and ADVAPI32. ntdll is mapped into every process. NtCreateFile opens a name relative to a
// directory handle, which the Win32 calls cannot: that is what keeps a walk inside the
// directory it holds open.
using NtCreateFileCall = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                          PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                          ULONG, PVOID, ULONG);
using StatusToErrorCall = ULONG(NTAPI*)(NTSTATUS);
// NtSetInformationFile renames relative to a directory handle; kernel32's rename takes the
// new name for a path instead.
using NtSetInformationFileCall = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);

struct NtCalls {
  NtCreateFileCall create_file = nullptr;
  StatusToErrorCall to_error = nullptr;
  NtSetInformationFileCall set_information = nullptr;
};

template <typename Call>
Call find_call(HMODULE module, const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const NtCalls& nt_calls() {
  static const NtCalls calls = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return NtCalls{find_call<NtCreateFileCall>(ntdll, "NtCreateFile"),
                   find_call<StatusToErrorCall>(ntdll, "RtlNtStatusToDosError"),
                   find_call<NtSetInformationFileCall>(ntdll, "NtSetInformationFile")};
  }();
  return calls;
}

// Values of Windows 10 that mingw-w64's headers leave out at this _WIN32_WINNT.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
// "The create operation stopped after reaching a symbolic link."
constexpr DWORD kStoppedOnSymlink = 681;

std::unexpected<Error> system_error(DWORD code) { return fail(Error::from_system_error(code)); }

// What is opened, or the system's error code for why not.
using Opened = std::expected<UniqueHandle, DWORD>;

Result<UniqueHandle> as_result(Opened opened) {
  if (!opened) return system_error(opened.error());
  return std::move(*opened);
}

// What a directory handle is opened for: listing it, opening names below it, and asking
// about it.
constexpr ACCESS_MASK kDirectoryAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
// Others may read, write and delete what we hold open, as they may on Linux.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How open_below treats a reparse point in the last component of the name.
enum class Reparse {
  kAsItself,      // opened as itself: a symbolic link or a junction is not followed
  kThroughFilter  // handed to the filter that owns it, which may bring its content in
};

// Opens `name` (one or more components, "\"-separated) below the directory `at`, a reparse
// point in its last component as `reparse` says. `disposition` is NtCreateFile's (FILE_OPEN,
// FILE_OPEN_IF), `options` adds FILE_DIRECTORY_FILE or FILE_NON_DIRECTORY_FILE. An empty
// name opens `at` anew, as the same file.
Opened open_below(HANDLE at, std::string_view name, ACCESS_MASK access, ULONG disposition,
                  ULONG options, Reparse reparse = Reparse::kAsItself) {
  const NtCalls& nt = nt_calls();
  if (nt.create_file == nullptr || nt.to_error == nullptr)
    return std::unexpected(ERROR_PROC_NOT_FOUND);
  std::wstring wide_name = win32::wide(name);
  if (wide_name.size() * sizeof(wchar_t) > 0xFFFE)
    return std::unexpected(ERROR_FILENAME_EXCED_RANGE);
  UNICODE_STRING object_name;
  object_name.Length = static_cast<USHORT>(wide_name.size() * sizeof(wchar_t));
  object_name.MaximumLength = object_name.Length;
  object_name.Buffer = wide_name.data();
  OBJECT_ATTRIBUTES attributes;
  // Names compare as the Win32 calls compare them.
  InitializeObjectAttributes(&attributes, &object_name, OBJ_CASE_INSENSITIVE, at, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status =
      nt.create_file(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr,
                     FILE_ATTRIBUTE_NORMAL, kShareAll, disposition,
                     options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT |
                         (reparse == Reparse::kAsItself ? FILE_OPEN_REPARSE_POINT : 0),
                     nullptr, 0);
  if (!NT_SUCCESS(status)) return std::unexpected(static_cast<DWORD>(nt.to_error(status)));
  return UniqueHandle(handle);
}

// A name handed in by a caller: never empty, which would name the directory itself.
Opened open_named(HANDLE at, const std::string& name, ACCESS_MASK access, ULONG disposition,
                  ULONG options) {
  if (name.empty()) return std::unexpected(ERROR_FILE_NOT_FOUND);
  return open_below(at, name, access, disposition, options);
}

struct Attributes {
  DWORD bits = 0;
  DWORD tag = 0;  // the reparse point's tag, when `bits` say it is one
  windows::EntryType type() const { return windows::entry_type(bits, tag); }
  // A directory to enter, a cloud folder included; never a link to one.
  bool directory() const { return type() == windows::EntryType::kDirectory; }
  // A symbolic link, a junction or a volume mount point: never entered, removed as itself.
  bool link() const { return type() == windows::EntryType::kLink; }
  // A reparse point that is no link: what it holds is its filter's to serve.
  bool filtered() const { return (bits & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !link(); }
};

std::expected<Attributes, DWORD> query_attributes(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) {
    return std::unexpected(GetLastError());
  }
  return Attributes{info.FileAttributes, info.ReparseTag};
}

Result<Attributes> attributes_of(HANDLE handle) {
  std::expected<Attributes, DWORD> attributes = query_attributes(handle);
  if (!attributes) return system_error(attributes.error());
  return *attributes;
}

// Whether two handles are open on the same file.
bool same_file(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x{};
  BY_HANDLE_FILE_INFORMATION y{};
  return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

// The reparse point that is no link, opened as itself as `opened`, opened anew through its
// filter, so that a cloud folder is filled in as it is listed and a cloud file is fetched as
// it is written: what an editor or Explorer would see there. On a system where no filter
// takes its tag, what is stored is all there is, and `opened` serves. A reparse point that
// became a link in between is followed by no one: the error `changed` comes back instead.
Opened through_filter(UniqueHandle opened, ACCESS_MASK access, ULONG options, DWORD changed) {
  Opened filtered =
      open_below(opened.get(), "", access, FILE_OPEN, options, Reparse::kThroughFilter);
  if (!filtered) {
    if (filtered.error() == ERROR_CANT_ACCESS_FILE) return opened;
    return filtered;
  }
  if (!same_file(opened.get(), filtered->get())) return std::unexpected(changed);
  return filtered;
}

// Paths longer than MAX_PATH reach the system only in their "\\?\" form, which the system
// takes literally: they are made absolute and normalized first.
std::wstring native_path(const std::string& path) {
  std::wstring wide_path = win32::wide(path);
  if (wide_path.size() < MAX_PATH - 12 || wide_path.starts_with(L"\\\\?\\")) return wide_path;
  std::wstring full(GetFullPathNameW(wide_path.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      GetFullPathNameW(wide_path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return wide_path;
  full.resize(length);
  if (full.starts_with(L"\\\\.\\")) return full;  // a device, not a path
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Opens `path` as the Win32 calls do, links included unless `final_link` refuses one as
// the last component; what is opened must be a directory.
Opened open_directory_path(const std::string& path, FinalLink final_link) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS |
                      (final_link == FinalLink::kRefuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  UniqueHandle handle(CreateFileW(native_path(path).c_str(), kDirectoryAccess, kShareAll, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
  if (!handle.valid()) return std::unexpected(GetLastError());
  std::expected<Attributes, DWORD> attributes = query_attributes(handle.get());
  if (!attributes) return std::unexpected(attributes.error());
  if ((attributes->bits & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::unexpected(ERROR_DIRECTORY);
  if (final_link == FinalLink::kRefuse && attributes->link()) {
    return std::unexpected(kStoppedOnSymlink);
  }
  if (final_link == FinalLink::kRefuse && attributes->filtered()) {
    return through_filter(std::move(handle), kDirectoryAccess, FILE_DIRECTORY_FILE,
                          kStoppedOnSymlink);
  }
  return handle;
}

// Opens (and with `create`, makes) the directory `name` below `at`; a link or anything
// else in its place fails with "The directory name is invalid." (ERROR_DIRECTORY), as a
// file there does.
Result<UniqueHandle> open_directory_below(HANDLE at, std::string_view name, bool create) {
  Result<UniqueHandle> child = as_result(open_below(
      at, name, kDirectoryAccess, create ? FILE_OPEN_IF : FILE_OPEN, FILE_DIRECTORY_FILE));
  if (!child) return fail(std::move(child.error()));
  Result<Attributes> attributes = attributes_of(child->get());
  if (!attributes) return fail(std::move(attributes.error()));
  if (attributes->link()) return system_error(ERROR_DIRECTORY);
  if (attributes->filtered()) {
    return as_result(
        through_filter(std::move(*child), kDirectoryAccess, FILE_DIRECTORY_FILE, ERROR_DIRECTORY));
  }
  return child;
}

// What one walk shares from the directory it started at down: that directory, which the
// entries removed the classic way are moved into, and those entries, still to go.
struct Removals {
  UniqueHandle top;  // the walk's first directory, held for as long as any of the walk
  std::vector<windows::PendingRemoval> pending;
  std::uint32_t attempts = 0;  // aside names tried so far

  bool is_aside(std::string_view name) const {
    return std::any_of(pending.begin(), pending.end(),
                       [name](const windows::PendingRemoval& r) { return r.aside == name; });
  }
};

// Renames the opened entry to `name` in the directory `into`, never over another entry: 0,
// or the system's error code.
DWORD rename_opened(HANDLE handle, HANDLE into, std::string_view name) {
  const NtCalls& nt = nt_calls();
  if (nt.set_information == nullptr) return ERROR_PROC_NOT_FOUND;
  // FILE_RENAME_INFORMATION, laid out as FILE_RENAME_INFO is.
  constexpr ULONG kFileRenameInformation = 10;
  const std::wstring wide_name = win32::wide(name);
  std::vector<std::uint64_t> buffer(
      (sizeof(FILE_RENAME_INFO) + wide_name.size() * sizeof(wchar_t)) / sizeof(std::uint64_t) + 1);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = into;
  info->FileNameLength = static_cast<DWORD>(wide_name.size() * sizeof(wchar_t));
  std::copy(wide_name.begin(), wide_name.end(), info->FileName);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = nt.set_information(
      handle, &io, info, static_cast<ULONG>(buffer.size() * sizeof(std::uint64_t)),
      kFileRenameInformation);
  return NT_SUCCESS(status) ? ERROR_SUCCESS : static_cast<DWORD>(nt.to_error(status));
}

// Moves the opened entry into the walk's first directory under a name of this run's own, so
// that its own name is free at once and its directory can be removed, whoever holds it open.
// The name it got there; none where it could not be moved, and it is deleted where it is.
std::optional<std::string> move_aside(HANDLE handle, Removals& removals) {
  const DWORD process = GetCurrentProcessId();
  for (int tries = 0; tries < 100; ++tries) {
    std::string aside = windows::aside_name(process, ++removals.attempts);
    const DWORD failure = rename_opened(handle, removals.top.get(), aside);
    if (failure == ERROR_SUCCESS) return aside;
    if (failure != ERROR_ALREADY_EXISTS && failure != ERROR_FILE_EXISTS) break;
  }
  return std::nullopt;
}

// Where the entry being removed stands: the directory that holds it, its name there, and its
// path from the walk's first directory, for the user to know it by.
struct Place {
  HANDLE parent;
  const std::string& name;
  std::string path;
};

// Marks the opened entry for deletion. POSIX semantics take the name away at once (a parent
// emptied this way can be removed right after, whoever still holds a handle), and a
// read-only entry goes without its attribute being touched. Systems that know neither
// (Windows before 10 version 1809, FAT and exFAT, network shares, Wine) get the classic
// request, which removes the entry only once the last program holding it lets go: the entry
// is first moved aside into the walk's first directory (and back, should the request fail),
// and noted in `removals` to be waited for; its read-only attribute is cleared first and put
// back should the request fail.
Status delete_opened(HANDLE handle, Attributes attributes, const Place& place, Removals* removals) {
  FILE_DISPOSITION_INFO_EX posix{FILE_DISPOSITION_FLAG_DELETE |
                                 FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                                 FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE};
  if (SetFileInformationByHandle(handle, kFileDispositionInfoEx, &posix, sizeof posix)) return {};
  const DWORD refused = GetLastError();
  if (refused != ERROR_INVALID_PARAMETER && refused != ERROR_NOT_SUPPORTED &&
      refused != ERROR_INVALID_FUNCTION) {
    return system_error(refused);
  }
  // Once the deletion is asked for, the entry can no longer be renamed.
  const std::optional<std::string> aside =
      removals != nullptr ? move_aside(handle, *removals) : std::nullopt;
  const bool read_only = (attributes.bits & FILE_ATTRIBUTE_READONLY) != 0;
  const auto set_attributes = [handle](DWORD bits) {
    FILE_BASIC_INFO basic{};  // times left at 0 stay as they are
    // 0 would leave the attributes as they are too.
    basic.FileAttributes = bits != 0 ? bits : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
  };
  const auto put_back = [&] {
    if (aside) (void)rename_opened(handle, place.parent, place.name);
  };
  if (read_only && !set_attributes(attributes.bits & ~FILE_ATTRIBUTE_READONLY)) {
    const DWORD failure = GetLastError();
    put_back();
    return system_error(failure);
  }
  FILE_DISPOSITION_INFO classic{TRUE};
  if (!SetFileInformationByHandle(handle, FileDispositionInfo, &classic, sizeof classic)) {
    const DWORD failure = GetLastError();
    if (read_only) (void)set_attributes(attributes.bits);
    put_back();
    return system_error(failure);
  }
  // What could not be moved and lingers in the walk's first directory is waited for there;
  // deeper down its directory's removal fails on it.
  if (aside) {
    removals->pending.push_back({*aside, place.path});
  } else if (removals != nullptr && place.path == place.name) {
    removals->pending.push_back({place.name, place.path});
  }
  return {};
}

// The path of what `handle` holds open, links resolved, in the "\\?\" form.
Result<std::wstring> final_path(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return win32::last_error();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    // Too small: the length asked for counts the terminating NUL.
    path.resize(length);
  }
}

// The directory that a "\\?\" path stands in: "\\?\C:\a" is in "\\?\C:\", and a drive's
// or a share's root is in itself.
std::wstring parent_path(const std::wstring& path) {
  std::size_t root = 7;  // "\\?\C:\"
  if (path.starts_with(L"\\\\?\\UNC\\")) {
    // "\\?\UNC\server\share", and its separator where there is one.
    root = path.find(L'\\', 8);
    if (root != std::wstring::npos) root = path.find(L'\\', root + 1);
    root = root == std::wstring::npos ? path.size() : root + 1;
  }
  if (path.size() <= root) return path;
  const std::size_t last = path.rfind(L'\\');
  return path.substr(0, last < root ? root : last);
}

// The access that removing an entry needs: deleting it, and reading and clearing its
// attributes.
constexpr ACCESS_MASK kRemoveAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;

// The mutex that locks a directory, named `identity` in the machine's namespace, so that
// runs in other sessions (another user's, a service's, a remote desktop's) wait too. Every
// signed-in user may wait for it and let it go, and nothing more. Where this session may
// not make machine-wide names (an app container, some sandboxes), the session's own
// namespace serves: runs of other sessions are then not seen.
Result<UniqueHandle> lock_mutex(const std::wstring& identity) {
  constexpr DWORD kLockAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // SYNCHRONIZE | MUTEX_MODIFY_STATE for Authenticated Users.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          L"D:(A;;0x00100001;;;AU)", SDDL_REVISION_1, &descriptor, nullptr)) {
    descriptor = nullptr;
  }
  SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
  const std::wstring global = std::wstring(L"Global\\") + identity;
  HANDLE mutex =
      CreateMutexExW(descriptor != nullptr ? &security : nullptr, global.c_str(), 0, kLockAccess);
  const DWORD refused = GetLastError();
  if (descriptor != nullptr) LocalFree(descriptor);
  if (mutex != nullptr) return UniqueHandle(mutex);
  if (refused != ERROR_ACCESS_DENIED) return system_error(refused);
  const std::wstring local = std::wstring(L"Local\\") + identity;
  mutex = CreateMutexExW(nullptr, local.c_str(), 0, kLockAccess);
  if (mutex == nullptr) return win32::last_error();
  return UniqueHandle(mutex);
}

}  // namespace

struct Directory::Handle {
  UniqueHandle handle;
  // One batch of the listing as the system returns it, and where the next entry starts.
  std::vector<std::uint64_t> batch = std::vector<std::uint64_t>(8 * 1024);
  std::size_t offset = 0;
  bool batch_left = false;
  bool restart = true;
  bool ended = false;
  // The lock_exclusive mutex, owned by the thread that took it, let go when this closes.
  UniqueHandle lock;
  // What the walk that this directory belongs to has removed, shared by every directory
  // opened from its first one; and the path from that one to this ("\"-separated, empty
  // for the first).
  std::shared_ptr<Removals> removals;
  std::string path;

  // The first directory of a walk.
  explicit Handle(UniqueHandle opened) : handle(std::move(opened)) {
    HANDLE duplicate = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), handle.get(), GetCurrentProcess(), &duplicate, 0,
                        FALSE, DUPLICATE_SAME_ACCESS)) {
      removals = std::make_shared<Removals>();
      removals->top = UniqueHandle(duplicate);
    }
  }
  // A directory of the walk that `removals` belongs to, at `path` from its first one.
  Handle(UniqueHandle opened, std::shared_ptr<Removals> walk, std::string path_in_walk)
      : handle(std::move(opened)), removals(std::move(walk)), path(std::move(path_in_walk)) {}
  // A directory below `parent`, by the path `name` there.
  Handle(UniqueHandle opened, const Handle& parent, std::string_view name)
      : Handle(std::move(opened), parent.removals, parent.below(name)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (lock.valid()) ReleaseMutex(lock.get());
  }
  HANDLE get() const { return handle.get(); }
  std::string below(std::string_view name) const {
    return path.empty() ? std::string(name) : path + "\\" + std::string(name);
  }
  Place place(const std::string& name) const { return Place{get(), name, below(name)}; }
};

Directory::Directory(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Directory::Directory(Directory&& other) noexcept = default;
Directory& Directory::operator=(Directory&& other) noexcept = default;
Directory::~Directory() = default;

Result<Directory> Directory::open(const std::string& path, FinalLink final_link) {
  Result<UniqueHandle> handle = as_result(open_directory_path(path, final_link));
  if (!handle) return fail(std::move(handle.error()));
  return Directory(std::make_unique<Handle>(std::move(*handle)));
}

Result<std::optional<Directory>> Directory::open_existing(const std::string& path) {
  Opened handle = open_directory_path(path, FinalLink::kFollow);
  if (!handle) {
    // Windows says "path not found" where a directory before the last one is missing.
    if (handle.error() == ERROR_FILE_NOT_FOUND || handle.error() == ERROR_PATH_NOT_FOUND) {
      return std::optional<Directory>();
    }
    return system_error(handle.error());
  }
  return std::optional<Directory>(Directory(std::make_unique<Handle>(std::move(*handle))));
}

Result<std::optional<Directory>> Directory::open_child(const std::string& name) const {
  Opened child = open_named(handle_->get(), name, kDirectoryAccess, FILE_OPEN, FILE_DIRECTORY_FILE);
  if (!child) {
    // No directory by now: it was replaced by a file meanwhile.
    if (child.error() == ERROR_DIRECTORY) return std::optional<Directory>();
    return system_error(child.error());
  }
  Result<Attributes> attributes = attributes_of(child->get());
  if (!attributes) return fail(std::move(attributes.error()));
  // A link or a junction by now: removed as itself, never entered.
  if (!attributes->directory()) return std::optional<Directory>();
  if (attributes->filtered()) {
    child =
        through_filter(std::move(*child), kDirectoryAccess, FILE_DIRECTORY_FILE, ERROR_DIRECTORY);
    if (!child && child.error() == ERROR_DIRECTORY) return std::optional<Directory>();
    if (!child) return system_error(child.error());
  }
  return std::optional<Directory>(
      Directory(std::make_unique<Handle>(std::move(*child), *handle_, name)));
}

Result<Directory> Directory::enter(const std::string& name) const {
  if (name.empty()) return system_error(ERROR_FILE_NOT_FOUND);
  Result<UniqueHandle> child = open_directory_below(handle_->get(), name, false);
  if (!child) return fail(std::move(child.error()));
  return Directory(std::make_unique<Handle>(std::move(*child), *handle_, name));
}

Result<Directory> Directory::make_directories(std::string_view relative) const {
  const std::vector<std::string_view> parts = named_components(relative, HostSystem::kWindows);
  // Nothing to make: this directory, opened anew so that the caller owns what it gets.
  Result<UniqueHandle> current =
      as_result(open_below(handle_->get(), "", kDirectoryAccess, FILE_OPEN, FILE_DIRECTORY_FILE));
  for (std::string_view part : parts) {
    if (!current) break;
    current = open_directory_below(current->get(), part, true);
  }
  if (!current) return fail(std::move(current.error()));
  std::string path;
  for (std::string_view part : parts) {
    if (!path.empty()) path += '\\';
    path += part;
  }
  return Directory(std::make_unique<Handle>(std::move(*current), *handle_, path));
}

Status Directory::write_file(std::string_view name, WriteMode mode,
                             std::string_view content) const {
  std::optional<Directory> inner;
  std::size_t separator = name.size();
  while (separator > 0 && !is_path_separator(name[separator - 1], HostSystem::kWindows)) {
    --separator;
  }
  if (separator > 0) {
    for (std::string_view part :
         named_components(name.substr(0, separator), HostSystem::kWindows)) {
      Result<Directory> next = (inner ? *inner : *this).enter(std::string(part));
      if (!next) return fail(std::move(next.error()));
      inner = std::move(*next);
    }
    name.remove_prefix(separator);
  }
  // Appending asks only for appending, so that every write lands at the end.
  const ACCESS_MASK access =
      FILE_READ_ATTRIBUTES | (mode == WriteMode::kTruncate ? FILE_WRITE_DATA : FILE_APPEND_DATA);
  Result<UniqueHandle> file =
      as_result(open_named((inner ? *inner : *this).handle_->get(), std::string(name), access,
                           FILE_OPEN_IF, FILE_NON_DIRECTORY_FILE));
  if (!file) return fail(std::move(file.error()));
  Result<Attributes> attributes = attributes_of(file->get());
  if (!attributes) return fail(std::move(attributes.error()));
  if (attributes->link()) return system_error(kStoppedOnSymlink);
  // A file that a cloud provider has taken over since it was written is its again to write.
  if (attributes->filtered()) {
    file = as_result(
        through_filter(std::move(*file), access, FILE_NON_DIRECTORY_FILE, kStoppedOnSymlink));
    if (!file) return fail(std::move(file.error()));
  }
  // Emptied in place rather than replaced: replacing refuses hidden and system files.
  if (mode == WriteMode::kTruncate) {
    FILE_END_OF_FILE_INFO end{};
    if (!SetFileInformationByHandle(file->get(), FileEndOfFileInfo, &end, sizeof end)) {
      return win32::last_error();
    }
  }
  if (const DWORD failure = win32::write_whole(file->get(), content); failure != ERROR_SUCCESS) {
    return system_error(failure);
  }
  return {};
}

Result<std::optional<DirEntry>> Directory::next() {
  Handle& handle = *handle_;
  while (!handle.ended) {
    if (!handle.batch_left) {
      const FILE_INFO_BY_HANDLE_CLASS kind =
          handle.restart ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
      if (!GetFileInformationByHandleEx(
              handle.get(), kind, handle.batch.data(),
              static_cast<DWORD>(handle.batch.size() * sizeof(std::uint64_t)))) {
        if (GetLastError() != ERROR_NO_MORE_FILES) return win32::last_error();
        handle.ended = true;
        break;
      }
      handle.restart = false;
      handle.offset = 0;
      handle.batch_left = true;
    }
    const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(
        reinterpret_cast<const char*>(handle.batch.data()) + handle.offset);
    if (entry->NextEntryOffset == 0) {
      handle.batch_left = false;
    } else {
      handle.offset += entry->NextEntryOffset;
    }
    const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
    if (name == L"." || name == L"..") continue;
    std::string narrow_name = win32::narrow(name);
    // What this walk moved aside to be deleted is no entry of the directory any more.
    if (handle.path.empty() && handle.removals && handle.removals->is_aside(narrow_name)) continue;
    // A listing gives a reparse point's tag where it would give the size of extended
    // attributes.
    const Attributes attributes{entry->FileAttributes, entry->EaSize};
    const EntryKind kind = attributes.directory() ? EntryKind::kDirectory : EntryKind::kOther;
    return std::optional<DirEntry>(DirEntry{std::move(narrow_name), kind});
  }
  return std::optional<DirEntry>();
}

void Directory::rewind() {
  // A listing restarted on the same handle may be answered from what that handle read before
  // (Wine's is), which would hide entries made since. A handle of its own, opened from this
  // one and so the same directory, reads the directory as it is now.
  if (Opened fresh =
          open_below(handle_->get(), "", kDirectoryAccess, FILE_OPEN, FILE_DIRECTORY_FILE)) {
    handle_->handle = std::move(*fresh);
  }
  handle_->restart = true;
  handle_->batch_left = false;
  handle_->ended = false;
}

Result<bool> Directory::is_directory(const std::string& name) const {
  Result<UniqueHandle> entry =
      as_result(open_named(handle_->get(), name, FILE_READ_ATTRIBUTES, FILE_OPEN, 0));
  if (!entry) return fail(std::move(entry.error()));
  Result<Attributes> attributes = attributes_of(entry->get());
  if (!attributes) return fail(std::move(attributes.error()));
  return attributes->directory();
}

Result<FileIdentity> Directory::identity() const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle_->get(), &info)) return win32::last_error();
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

Result<Directory> Directory::open_parent() const {
  // Handles open no ".." below them: the parent is found by the path this directory has now.
  Result<std::wstring> path = final_path(handle_->get());
  if (!path) return fail(std::move(path.error()));
  UniqueHandle handle(
      CreateFileW(parent_path(*path).c_str(), kDirectoryAccess, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) return win32::last_error();
  Result<Attributes> attributes = attributes_of(handle.get());
  if (!attributes) return fail(std::move(attributes.error()));
  if (attributes->filtered()) {
    Result<UniqueHandle> filtered = as_result(
        through_filter(std::move(handle), kDirectoryAccess, FILE_DIRECTORY_FILE, ERROR_DIRECTORY));
    if (!filtered) return fail(std::move(filtered.error()));
    handle = std::move(*filtered);
  }
  // Climbing back within a walk stays in it; above its first directory a new one starts.
  if (handle_->path.empty()) return Directory(std::make_unique<Handle>(std::move(handle)));
  const std::size_t last = handle_->path.rfind('\\');
  return Directory(std::make_unique<Handle>(
      std::move(handle), handle_->removals,
      last == std::string::npos ? std::string() : handle_->path.substr(0, last)));
}

Result<bool> Directory::is_mount_below(const Directory& parent) const {
  // A volume mounted in a directory is a link, which open_child never enters; what is left
  // to tell is a directory on another volume than its parent. A cloud folder is a reparse
  // point too, but of the same volume.
  BY_HANDLE_FILE_INFORMATION self{};
  BY_HANDLE_FILE_INFORMATION above{};
  if (!GetFileInformationByHandle(handle_->get(), &self) ||
      !GetFileInformationByHandle(parent.handle_->get(), &above)) {
    return win32::last_error();
  }
  Result<Attributes> attributes = attributes_of(handle_->get());
  if (!attributes) return fail(std::move(attributes.error()));
  return self.dwVolumeSerialNumber != above.dwVolumeSerialNumber || attributes->link();
}

Status Directory::remove_file(const std::string& name) const {
  Result<UniqueHandle> entry =
      as_result(open_named(handle_->get(), name, kRemoveAccess, FILE_OPEN, 0));
  if (!entry) return fail(std::move(entry.error()));
  Result<Attributes> attributes = attributes_of(entry->get());
  if (!attributes) return fail(std::move(attributes.error()));
  // A directory is no file to remove (a link to one is). Wine opens a Linux symbolic link as
  // what it points to, so this is also what keeps a link's target whole there.
  if (attributes->directory()) return system_error(ERROR_ACCESS_DENIED);
  return delete_opened(entry->get(), *attributes, handle_->place(name), handle_->removals.get());
}

Status Directory::remove_directory(const std::string& name) const {
  Result<UniqueHandle> entry =
      as_result(open_named(handle_->get(), name, kRemoveAccess, FILE_OPEN, FILE_DIRECTORY_FILE));
  if (!entry) return fail(std::move(entry.error()));
  Result<Attributes> attributes = attributes_of(entry->get());
  if (!attributes) return fail(std::move(attributes.error()));
  return delete_opened(entry->get(), *attributes, handle_->place(name), handle_->removals.get());
}

Status Directory::wait_for_removals() const {
  Removals* removals = handle_->removals.get();
  if (removals == nullptr || removals->pending.empty()) return {};
  const HANDLE top = removals->top.get();
  const windows::WaitCalls calls{
      .gone =
          [top](const windows::PendingRemoval& removal) {
            const Opened entry = open_below(top, removal.aside, FILE_READ_ATTRIBUTES, FILE_OPEN, 0);
            return !entry && entry.error() == ERROR_FILE_NOT_FOUND;
          },
      .now = [] { return std::chrono::steady_clock::now(); },
      .pause = [](std::chrono::milliseconds pause) { Sleep(static_cast<DWORD>(pause.count())); },
  };
  Status gone = windows::wait_until_gone(removals->pending, windows::kPendingRemovalLimit, calls);
  if (gone) removals->pending.clear();
  return gone;
}

Status Directory::lock_exclusive(const std::function<void()>& waiting) const {
  // Windows keeps no locks on directories: the lock is a mutex named after the directory's
  // identity (its volume and file index). A run that ends without letting go leaves it
  // abandoned, which the next one takes as free.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle_->get(), &info)) return win32::last_error();
  const std::string identity = windows::directory_lock_name(
      info.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
  Result<UniqueHandle> mutex = lock_mutex(win32::wide(identity));
  if (!mutex) return fail(std::move(mutex.error()));
  DWORD waited = WaitForSingleObject(mutex->get(), 0);
  if (waited == WAIT_TIMEOUT) {
    if (waiting) waiting();
    waited = WaitForSingleObject(mutex->get(), INFINITE);
  }
  if (waited == WAIT_FAILED) return win32::last_error();
  if (handle_->lock.valid()) ReleaseMutex(handle_->lock.get());
  handle_->lock = std::move(*mutex);
  return {};
}

bool path_exists(const std::string& path) {
  const UniqueHandle handle(CreateFileW(native_path(path).c_str(), 0, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return handle.valid();
}

Result<std::string> resolve_path(const std::string& path) {
  const UniqueHandle handle(CreateFileW(native_path(path).c_str(), 0, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return win32::last_error();
  Result<std::wstring> final = final_path(handle.get());
  if (!final) return fail(std::move(final.error()));
  std::wstring& resolved = *final;
  // The system answers in the "\\?\" form; people and the rest of the program read paths
  // without it.
  if (resolved.starts_with(L"\\\\?\\UNC\\")) {
    resolved.replace(0, 8, L"\\\\");
  } else if (resolved.starts_with(L"\\\\?\\")) {
    resolved.erase(0, 4);
  }
  return win32::narrow(resolved);
}

Status create_directories(const std::string& path) {
  // An empty name names nothing to make.
  if (path.empty()) return system_error(ERROR_PATH_NOT_FOUND);
  std::string current(path_root(path, HostSystem::kWindows));
  const std::vector<std::string_view> parts = named_components(path, HostSystem::kWindows);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    append_component(current, parts[i], HostSystem::kWindows);
    const std::wstring native = native_path(current);
    if (CreateDirectoryW(native.c_str(), nullptr)) continue;
    const DWORD refused = GetLastError();
    // There already (".." and a drive's root included), as a directory or a link to one;
    // something else in the last component's place is the refusal itself.
    const DWORD attributes = GetFileAttributesW(native.c_str());
    const bool directory =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!directory && (i + 1 == parts.size() || refused != ERROR_ALREADY_EXISTS)) {
      return system_error(refused);
    }
  }
  return {};
}

Result<std::string> current_directory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return win32::last_error();
    // Too small: the length asked for counts the terminating NUL.
    if (length < buffer.size()) {
      buffer.resize(length);
      return win32::narrow(buffer);
    }
    buffer.resize(length);
  }
}

Error mount_point_error() { return Error::from_system_error(ERROR_BUSY); }

// Windows' file systems compare names by the rules of its own row (base/host_system.h).
std::optional<long> volume_case_sensitivity(const std::string&) { return std::nullopt; }

}  // namespace kodra
