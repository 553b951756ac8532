/*
 * Both checks work on values the caller has already fetched, so they make no system call
 * themselves.
 */
#include "deps/windows_prerequisites.h"

namespace kodra::windows {

bool is_webview2_version(std::string_view pv) { return !pv.empty() && pv != "0.0.0.0"; }

bool vswhere_found_installation(std::uint32_t exit_code, std::string_view stdout_text) {
  return exit_code == 0 && stdout_text.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

}  // namespace kodra::windows
