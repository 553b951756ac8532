// The two Windows prerequisites of a Kodra application and how their presence is judged:
//   - WebView2: the Evergreen runtime registers its version as the string value `pv` of
//     kWebView2ClientKey, under HKEY_LOCAL_MACHINE (its 32-bit view on 64-bit Windows) for
//     a machine-wide install or HKEY_CURRENT_USER for one user. A value that is empty or
//     "0.0.0.0" is what an uninstall or a broken install leaves behind: no runtime.
//   - Microsoft C++ Build Tools: vswhere (kVswhereLocation below %ProgramFiles(x86)%), run
//     with kVswhereArguments, prints the installation path of each installation that has
//     the x64 C++ compiler; any printed path counts. Without vswhere, `cl` on PATH counts.
// Pure decisions over what the registry and vswhere answered; the same on every platform.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kodra::windows {

inline constexpr std::string_view kWebView2ClientKey =
    "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr std::string_view kWebView2VersionValue = "pv";

inline constexpr std::string_view kVswhereLocation =
    "Microsoft Visual Studio\\Installer\\vswhere.exe";
inline constexpr std::array<std::string_view, 6> kVswhereArguments = {
    "-products", "*", "-requires", "Microsoft.VisualStudio.Component.VC.Tools.x86.x64",
    "-property", "installationPath"};

// True when `pv` names an installed runtime: not empty and not "0.0.0.0".
bool is_webview2_version(std::string_view pv);

// True when vswhere ended with status 0 and printed something other than white space.
bool vswhere_found_installation(std::uint32_t exit_code, std::string_view stdout_text);

}  // namespace kodra::windows
