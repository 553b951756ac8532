/*
 * Picks the file to start for a program name from the raw values of PATH and PATHEXT, asking about
 * the disk only through the caller's `exists`. The extension list and the candidate places are
 * both built in full before the first question; the search then takes one place at a time and
 * tries the extensions within it, so PATH's order outranks PATHEXT's. Nothing is kept between
 * calls.
 */
#include "base/windows_program_search.h"

#include <vector>

namespace kodra::windows {
namespace {

struct Extension {
  std::string text;  // as PATHEXT spells it
  ProgramKind kind;
};

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         same_ignoring_case(text.substr(text.size() - tail.size()), tail);
}

std::optional<ProgramKind> runnable_kind(std::string_view extension) {
  for (std::string_view exe : {".COM", ".EXE"}) {
    if (same_ignoring_case(extension, exe)) return ProgramKind::kExecutable;
  }
  for (std::string_view batch : {".BAT", ".CMD"}) {
    if (same_ignoring_case(extension, batch)) return ProgramKind::kBatch;
  }
  return std::nullopt;
}

// Empty pieces are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
// The views point into the storage behind `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

std::vector<Extension> runnable_extensions(std::optional<std::string_view> pathext_value) {
  std::vector<Extension> extensions;
  if (pathext_value) {
    for (std::string_view entry : split(*pathext_value, ';')) {
      if (std::optional<ProgramKind> kind = runnable_kind(entry)) {
        // The entry's own spelling is kept because it is what gets appended: `node` with `.exe`
        // asks for `node.exe`.
        extensions.push_back({std::string(entry), *kind});
      }
    }
  }
  if (extensions.empty()) {
    extensions = {{".COM", ProgramKind::kExecutable},
                  {".EXE", ProgramKind::kExecutable},
                  {".BAT", ProgramKind::kBatch},
                  {".CMD", ProgramKind::kBatch}};
  }
  return extensions;
}

std::vector<std::string> places(std::string_view name, std::string_view path_value) {
  if (name.find_first_of("\\/:") != std::string_view::npos) return {std::string(name)};
  std::vector<std::string> found;
  for (std::string_view entry : split(path_value, ';')) {
    std::string dir;
    for (char c : entry) {
      if (c != '"') dir += c;
    }
    // Tested after the quotes are gone, so that an entry of `""` is skipped too; `back()` below
    // needs a non-empty string.
    if (dir.empty()) continue;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    found.push_back(dir + std::string(name));
  }
  return found;
}

}  // namespace

std::optional<FoundProgram> find_program(std::string_view name, std::string_view path_value,
                                         std::optional<std::string_view> pathext_value,
                                         const FileExists& exists) {
  // An empty name would otherwise ask for files such as `C:\bin\.COM`.
  if (name.empty()) return std::nullopt;
  const std::vector<Extension> extensions = runnable_extensions(pathext_value);
  for (const std::string& base : places(name, path_value)) {
    for (const Extension& extension : extensions) {
      // The name is compared first, so `exists` hears of the bare place only when the name already
      // carries a listed extension, which also gives the kind.
      if (ends_with_ignoring_case(name, extension.text) && exists(base)) {
        return FoundProgram{base, extension.kind};
      }
    }
    for (const Extension& extension : extensions) {
      std::string candidate = base + extension.text;
      if (exists(candidate)) return FoundProgram{std::move(candidate), extension.kind};
    }
  }
  return std::nullopt;
}

}  // namespace kodra::windows
