// The operating system this build runs on, and the rules that differ between systems but
// call none of their functions, one row per system (kept beside the catalogue's way of
// tables, base/rows.h): how paths are taken apart and names compared, which names a path
// cannot hold, whether the prompts
// colour a terminal that names no TERM, which prerequisites the tool report asks about, and
// how the closing `cd` line writes the project's name. The rules take a HostSystem, so that
// the tests on one system check those of every system; nothing else compares systems.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kodra {

enum class HostSystem { kLinux, kMacOS, kWindows };
inline constexpr std::size_t kHostSystemCount = 3;

HostSystem host_system();

// How names compare: byte for byte, or with ASCII letters of either case alike.
enum class NameCase { kExact, kAsciiCaseless };

// Which names the system's file systems cannot hold beyond those that hold a NUL or a
// separator: none on Linux and macOS; on Windows its device names and pattern characters
// (lib/windows_names.h).
enum class ReservedNames { kNone, kWindows };

// What the tool report asks about besides the tools: the system libraries through
// pkg-config (Linux), the Xcode Command Line Tools (macOS), or the WebView2 runtime and
// the C++ Build Tools (Windows).
enum class Prerequisites { kSystemLibraries, kXcodeTools, kWebView2AndBuildTools };

// How the closing `cd` line writes the project's name: quoted only when it holds a space,
// which is all that the usual POSIX shells split words at; or in the one form that cmd and
// PowerShell both read.
enum class CdForm { kPosixShell, kWindowsShells };

struct SystemRules {
  HostSystem id;
  // Every character that separates path components; the first is the one written.
  std::string_view separators;
  // Whether a path may start with a drive or a share ("C:\", "\\server\share\") besides a
  // separator, with drive letters in either case alike.
  bool drive_roots;
  // How names compare on the volume that holds `directory`, an existing directory. A
  // function: on macOS each volume decides.
  NameCase (*name_case)(std::string_view directory);
  ReservedNames reserved_names;
  // Whether the prompts may colour a terminal that sets no TERM: a POSIX terminal names
  // itself in TERM, so without it none is known to take colour; a Windows console sets no
  // TERM and takes colour (its virtual-terminal processing is on for every write).
  bool colour_without_term;
  Prerequisites prerequisites;
  // The section of the framework's prerequisites guide for this system: "linux" for
  // "#linux".
  std::string_view prerequisites_section;
  CdForm cd_form;
};

const SystemRules& system_rules(HostSystem system);

// How a macOS volume compares names, from its answer to pathconf(_PC_CASE_SENSITIVE): 1
// tells case apart, 0 does not (APFS's and HFS+'s default). Without an answer (a file
// system that does not know the question, or a failed query) names compare exactly: at
// worst the closing lines then show a `cd` line that was not needed.
NameCase name_case_from_pathconf(std::optional<long> answer);

}  // namespace kodra
