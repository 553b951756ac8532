#include "lib/windows_names.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/host_system.h"
#include "base/paths.h"

namespace kodra::windows {
namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

// Windows reads a component as a device when what stands before its first dot, without
// trailing spaces, is one of the device names.
bool is_device_name(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (base.ends_with(' ')) base.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (equals_ignoring_case(base, device)) return true;
  }
  if (base.size() < 4) return false;
  const std::string_view stem = base.substr(0, 3);
  if (!equals_ignoring_case(stem, "COM") && !equals_ignoring_case(stem, "LPT")) return false;
  const std::string_view number = base.substr(3);
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  // ¹ ² ³ in UTF-8.
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

// The name of a character that Windows keeps out of names, or nothing.
std::optional<std::string_view> reserved_character(char c) {
  switch (c) {
    case '*':
      return "an asterisk (*)";
    case '?':
      return "a question mark (?)";
    case '<':
      return "a less-than sign (<)";
    case '>':
      return "a greater-than sign (>)";
    case '|':
      return "a vertical bar (|)";
    default:
      return std::nullopt;
  }
}

Status holdable_component(std::string_view what, std::string_view part) {
  std::string message(what);
  if (part == "..") return {};
  // Every character looked for is ASCII, and no byte of a multi-byte UTF-8 sequence is.
  for (char c : part) {
    if (c == ':') {
      return fail(message +
                  " should not include a colon (:) except after the drive letter of a full path "
                  "(C:\\\xE2\x80\xA6)");
    }
    if (std::optional<std::string_view> name = reserved_character(c)) {
      return fail(message + " should not include " + std::string(*name) +
                  ", which Windows keeps out of names");
    }
  }
  std::string quoted = "\"";
  quoted.append(part).push_back('"');
  if (is_device_name(part)) {
    return fail(message + " should not use " + quoted +
                ", a name that Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, "
                "LPT1 to LPT9, with or without an extension)");
  }
  if (part.ends_with('.')) {
    return fail(message + " should not use " + quoted +
                ", a name that ends in a dot, which Windows drops");
  }
  if (part.ends_with(' ')) {
    return fail(message + " should not use " + quoted +
                ", a name that ends in a space, which Windows drops");
  }
  return {};
}

}  // namespace

Status holdable_path(std::string_view what, std::string_view path) {
  const std::string_view root = path_root(path, HostSystem::kWindows);
  // A drive without its root: "C:" and "C:app".
  if (root.size() == 2 && root[1] == ':') {
    return fail(std::string(what) + " \"" + std::string(path) + "\" is relative to drive " +
                root[0] + "'s current directory: give " + root[0] +
                ":\\\xE2\x80\xA6 or .\\\xE2\x80\xA6");
  }
  for (std::string_view part : named_components(path, HostSystem::kWindows)) {
    if (Status held = holdable_component(what, part); !held) return held;
  }
  return {};
}

}  // namespace kodra::windows
