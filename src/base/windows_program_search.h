// Where a Windows program named on a command line is found, decided over the values of PATH
// and PATHEXT and a test of whether a file exists, so that the rules are the same here and
// in the tests (which hand in a fixture directory or a fake):
//   - A name holding `\`, `/` or `:` is a path: only that place is tried. Otherwise each PATH
//     entry in order (entries separated by `;`, every `"` removed from an entry as cmd.exe
//     does, so `"C:\Program Files\x"` works; entries left empty are skipped). The current
//     directory is never tried: CreateProcessW's own search would look there first, and
//     there a program could have been put by whatever made that directory.
//   - In each place, a name that already ends in a runnable extension is tried as it is;
//     then the name with each runnable extension appended, in PATHEXT's order. The first file
//     that exists wins. Extensions compare without regard to letter case.
//   - Runnable extensions are PATHEXT's entries (`;`-separated, each starting with `.`) that
//     CreateProcessW can start: `.COM` and `.EXE` directly, `.BAT` and `.CMD` through
//     cmd.exe. Others (`.VBS`, `.JS`...) are passed over. When PATHEXT is unset or names none
//     of these, the list is `.COM;.EXE;.BAT;.CMD`.
// Text is UTF-8; `exists` is asked about paths joined with `\`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kodra::windows {

enum class ProgramKind {
  kExecutable,  // .COM, .EXE: started as it is
  kBatch,       // .BAT, .CMD: started through cmd.exe
};

struct FoundProgram {
  std::string path;
  ProgramKind kind = ProgramKind::kExecutable;
  bool operator==(const FoundProgram&) const = default;
};

// True when a regular file (not a directory) exists at the path.
using FileExists = std::function<bool(const std::string& path)>;

std::optional<FoundProgram> find_program(std::string_view name, std::string_view path_value,
                                         std::optional<std::string_view> pathext_value,
                                         const FileExists& exists);

}  // namespace kodra::windows
