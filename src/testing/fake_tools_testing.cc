/*
 * Holds the platform-neutral half of the fakes: writing files, registering a full set of tools,
 * and reading the shared log back. The fakes append to that log as they run, so calls() shows the
 * starts up to that moment.
 */
#include "testing/fake_tools_testing.h"

#include <filesystem>
#include <fstream>

namespace kodra::testing {

void write_file(const std::string& path, std::string_view content) {
  // Binary mode keeps line ends exactly as given, which scripts and compared output rely on.
  std::ofstream file(fs_path(path), std::ios::binary | std::ios::trunc);
  file << content;
}

void FakeTools::add_everything(std::string_view cli_version) {
  const std::string cli = "kodra-cli " + std::string(cli_version) + "\n";
  add("rustc", {0, "rustc 1.80.0\n"});
  // Only a first argument of "kodra" gets the CLI version; other cargo calls get cargo's own.
  add("cargo", {{"kodra", {0, cli}}}, {0, "cargo 1.80.0\n"});
  // The default answer is success with no output.
  add("pkg-config");
  add("trunk", {0, "trunk 0.20.0\n"});
  add("dx", {0, "dioxus 0.5.0\n"});
  add("rustup", {0, "wasm32-unknown-unknown\nx86_64-unknown-linux-gnu\n"});
  add("node", {0, "v20.0.0\n"});
  add("deno", {0, "deno 1.40.0\n"});
  add("bun", {0, "1.1.0\n"});
  add("dotnet", {0, ".NET SDK\n"});
  add("kodra", {0, cli});
  // macOS's developer directory: any directory that exists serves.
  add("xcode-select", {0, dir() + "\n"});
}

std::vector<std::string> FakeTools::calls() const {
  std::ifstream file(fs_path(log_));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace kodra::testing
