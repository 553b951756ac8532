/*
 * Keeps one constant row of rules per system, and system_rules picks a row by the enum's value.
 * Name comparison is a function in the row: the macOS one asks the volume that holds the
 * directory, while the other two ignore their argument.
 */
#include "base/host_system.h"

#include <string>

#include "base/directory.h"
#include "base/rows.h"

namespace kodra {
namespace {

NameCase exact_names(std::string_view) { return NameCase::kExact; }
NameCase caseless_names(std::string_view) { return NameCase::kAsciiCaseless; }
NameCase as_the_volume_says(std::string_view directory) {
  return name_case_from_pathconf(volume_case_sensitivity(std::string(directory)));
}

// The rows must stand in HostSystem's order: kWindows has the value 2, so its row has to be the
// third.
constexpr SystemRules kSystems[] = {
    {.id = HostSystem::kLinux,
     .separators = "/",
     .drive_roots = false,
     .name_case = exact_names,
     .reserved_names = ReservedNames::kNone,
     .colour_without_term = false,
     .prerequisites = Prerequisites::kSystemLibraries,
     .prerequisites_section = "linux",
     .cd_form = CdForm::kPosixShell},
    {.id = HostSystem::kMacOS,
     .separators = "/",
     .drive_roots = false,
     .name_case = as_the_volume_says,
     .reserved_names = ReservedNames::kNone,
     .colour_without_term = false,
     .prerequisites = Prerequisites::kXcodeTools,
     .prerequisites_section = "macos",
     .cd_form = CdForm::kPosixShell},
    {.id = HostSystem::kWindows,
     .separators = "\\/",
     .drive_roots = true,
     .name_case = caseless_names,
     .reserved_names = ReservedNames::kWindows,
     .colour_without_term = true,
     .prerequisites = Prerequisites::kWebView2AndBuildTools,
     .prerequisites_section = "windows",
     .cd_form = CdForm::kWindowsShells},
};
// A system counted in kHostSystemCount but given no row stops the build here.
static_assert(std::size(kSystems) == kHostSystemCount && one_row_per_member(kSystems));

}  // namespace

const SystemRules& system_rules(HostSystem system) {
  // Nothing checks the range, so `system` must be one of the enumerators; the reference stays
  // valid for the whole run.
  return kSystems[static_cast<std::size_t>(system)];
}

NameCase name_case_from_pathconf(std::optional<long> answer) {
  // An empty optional never equals 0, so a missing answer falls to kExact along with 1 and any
  // other number.
  return answer == 0 ? NameCase::kAsciiCaseless : NameCase::kExact;
}

}  // namespace kodra
