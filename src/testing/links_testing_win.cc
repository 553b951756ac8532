#include "base/win32.h"
#include "testing/links_testing.h"

namespace kodra::testing {

bool make_symlink(const std::string& target, const std::string& link, LinkTo kind) {
  // Without the right to make links, developer mode lets an ordinary user make them.
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  const DWORD flags =
      kUnprivileged | (kind == LinkTo::kDirectory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  const std::wstring wide_link = win32::wide(link);
  // The system resolves a link's target itself, which takes "\" alone as a separator.
  std::wstring wide_target = win32::wide(target);
  for (wchar_t& c : wide_target) c = c == L'/' ? L'\\' : c;
  if (!CreateSymbolicLinkW(wide_link.c_str(), wide_target.c_str(), flags)) return false;
  // Believed only when the link is there, as a reparse point.
  return is_symlink(link);
}

bool is_symlink(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace kodra::testing
