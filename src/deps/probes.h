// The individual tool checks. Each starts its program(s) through the given runner and turns
// the outcome into yes or no; a tool that cannot be started, fails, hangs past the runner's
// limit or prints garbage is simply a "no", never an error.
#pragma once

#include <string_view>

#include "deps/probe_runner.h"
#include "template/framework_version.h"

namespace kodra {

// `program` with exactly the one argument `arg` started and exited with status 0.
bool command_succeeds(ProbeRunner& runner, std::string_view program, std::string_view arg);

// The framework's command-line tool answers "-V" with the major version of `version`:
// `cargo kodra -V`, or `kodra -V` only when cargo cannot be started at all.
bool framework_cli_matches(ProbeRunner& runner, FrameworkVersion version);

// `rustup target list --installed` mentions the WebAssembly target; its status is ignored.
bool wasm32_target_installed(ProbeRunner& runner);

// The Evergreen WebView2 runtime is registered for the machine or, failing that, for the
// user (base/windows_prerequisites.h).
bool webview2_installed(ProbeRunner& runner);

// vswhere, where the Visual Studio installer puts it below %ProgramFiles(x86)%, names an
// installation with the x64 C++ compiler or, failing that, `cl` could be started from the
// search path (it is not run).
bool cpp_build_tools_installed(ProbeRunner& runner);

// `xcode-select -p` ended with status 0 and printed the path of a directory that exists:
// where the Xcode Command Line Tools (or Xcode, which brings them) are. A Mac without them
// has an xcode-select that fails, and one whose tools were deleted still prints the path.
bool xcode_tools_installed(ProbeRunner& runner);

}  // namespace kodra
