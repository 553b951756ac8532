// The fixed list of tools and libraries a generated project may need, and the detection of
// the missing ones. Rows are evaluated in list order and lazily: a row that does not apply
// to the project never runs its probe, and each tool is started at most once per call.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_system.h"
#include "deps/probe_runner.h"
#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"

namespace kodra {

struct Dependency {
  std::string_view name;
  std::string instruction;           // what to do about it, with colour sequences
  std::function<bool()> is_present;  // may run probes through the runner it was built with
  bool skip = false;                 // the row does not apply to this project
};

// The framework's prerequisites guide for `version`; each system's section is below it
// ("#linux", "#macos", "#windows": SystemRules::prerequisites_section).
std::string_view prerequisites_page(FrameworkVersion version);

// The rows that apply on `system` and whose test fails, in list order. Probes `rustc`,
// `cargo` and (where the system's prerequisites are libraries: Linux) the two pkg-config
// packages first, then only what the applying rows need. Where Linux has its system-library
// rows, Windows has WebView2 and the C++ Build Tools, and macOS the Xcode Command Line Tools.
std::vector<Dependency> missing_dependencies(PackageManager manager, Template ui_template,
                                             FrameworkVersion version, ProbeRunner& runner,
                                             HostSystem system = host_system());

}  // namespace kodra
