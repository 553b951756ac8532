/*
 * Checks names against what Windows can hold and turns the first fault found into an error
 * message. A path is first tested for a drive without a root, then split into components that are
 * judged from left to right; a derived file name is judged directly as one component. Both ways
 * share one classifier, which returns the kind of fault, and the wording is chosen afterwards to
 * suit a path or a file name. No state is kept between calls.
 */
#include "lib/windows_names.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/host_system.h"
#include "base/paths.h"

namespace kodra::windows {
namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The four-iterator form of std::equal also compares lengths, so "console" does not match "CON".
// Only ASCII letters are folded; other bytes must be identical.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

// Windows reads a component as a device when what stands before its first dot, without
// trailing spaces, is one of the device names.
bool is_device_name(std::string_view component) {
  // Without a dot, find gives npos and the whole component is kept. The cut at the dot comes
  // before the spaces are dropped, so "nul .txt" becomes "nul " and then "nul".
  std::string_view base = component.substr(0, component.find('.'));
  while (base.ends_with(' ')) base.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (equals_ignoring_case(base, device)) return true;
  }
  // A device with a number needs at least four bytes. This also keeps the substr(3) below within
  // range, since it throws when the text is shorter than three.
  if (base.size() < 4) return false;
  const std::string_view stem = base.substr(0, 3);
  if (!equals_ignoring_case(stem, "COM") && !equals_ignoring_case(stem, "LPT")) return false;
  // All that follows the stem must be the number: "COM10" leaves "10", which is neither one digit
  // nor a superscript, so it is held.
  const std::string_view number = base.substr(3);
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  // ¹ ² ³ in UTF-8.
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

// The name of a character that Windows keeps out of names, or nothing.
std::optional<std::string_view> reserved_character(char c) {
  // The colon is missing here because it has a fault kind of its own, with different messages.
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

// What keeps Windows from holding one component.
struct Fault {
  enum class Kind { kColon, kCharacter, kDevice, kEndsInDot, kEndsInSpace };
  Kind kind;
  // Views a string literal, so it stays valid after the component is gone.
  std::string_view character = {};  // for kCharacter, as reserved_character names it
};

constexpr std::string_view kColon = "a colon (:)";
constexpr std::string_view kOutOfNames = ", which Windows keeps out of names";

std::optional<Fault> fault_of(std::string_view component) {
  // Without this exception the parent directory would be refused for ending in a dot, as "..." is.
  if (component == "..") return std::nullopt;
  // Every character looked for is ASCII, and no byte of a multi-byte UTF-8 sequence is.
  for (char c : component) {
    if (c == ':') return Fault{Fault::Kind::kColon};
    if (std::optional<std::string_view> name = reserved_character(c)) {
      return Fault{Fault::Kind::kCharacter, *name};
    }
  }
  // Tested before the endings, so "con." is reported as a device and not for its dot.
  if (is_device_name(component)) return Fault{Fault::Kind::kDevice};
  if (component.ends_with('.')) return Fault{Fault::Kind::kEndsInDot};
  if (component.ends_with(' ')) return Fault{Fault::Kind::kEndsInSpace};
  return std::nullopt;
}

// What a fault of a whole name says of it, after the name: "a name that ...".
std::string name_clause(const Fault& fault) {
  switch (fault.kind) {
    case Fault::Kind::kColon:
      return "a name with " + std::string(kColon) +
             ", which Windows reads as a drive or an alternate data stream";
    case Fault::Kind::kCharacter:
      return "a name with " + std::string(fault.character) + std::string(kOutOfNames);
    case Fault::Kind::kDevice:
      return "a name that Windows keeps for a device (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to "
             "LPT9, CONIN$, CONOUT$, with or without an extension)";
    case Fault::Kind::kEndsInDot:
      return "a name that ends in a dot, which Windows drops";
    case Fault::Kind::kEndsInSpace:
      return "a name that ends in a space, which Windows drops";
  }
  return {};
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out.append(text).push_back('"');
  return out;
}

Status holdable_component(std::string_view what, std::string_view part) {
  const std::optional<Fault> fault = fault_of(part);
  if (!fault) return {};
  std::string message(what);
  switch (fault->kind) {
    case Fault::Kind::kColon:
      return fail(message + " should not include " + std::string(kColon) +
                  " except after the drive letter of a full path (C:\\\xE2\x80\xA6)");
    case Fault::Kind::kCharacter:
      return fail(message + " should not include " + std::string(fault->character) +
                  std::string(kOutOfNames));
    // The device and ending faults concern the component as a whole, so it is quoted: "x\nul"
    // reports "nul", not the full path.
    default:
      return fail(message + " should not use " + quoted(part) + ", " + name_clause(*fault));
  }
}

}  // namespace

Status holdable_path(std::string_view what, std::string_view path) {
  // This comes before the component checks, so "C:a*b" is reported for its drive and not for the
  // asterisk.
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

Status holdable_derived_name(std::string_view what, std::string_view value, std::string_view name,
                             std::string_view shown) {
  // Only `name` is judged; `value` and `shown` serve the message. No drive is looked for, so
  // "A:b.csproj" gets the colon fault.
  const std::optional<Fault> fault = fault_of(name);
  if (!fault) return {};
  return fail(std::string(what) + " " + quoted(value) + " would make the file " + quoted(shown) +
              ", " + name_clause(*fault));
}

}  // namespace kodra::windows
