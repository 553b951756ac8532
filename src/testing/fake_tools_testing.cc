#include "testing/fake_tools_testing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kodra::testing {
namespace {

void write_file(const std::string& path, std::string_view content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
}

}  // namespace

FakeTools::FakeTools() : dir_(scratch_.path()) {
  bin_dir_ = dir_ + "/bin";
  log_ = dir_ + "/calls.log";
  std::filesystem::create_directory(bin_dir_);
  write_file(log_, "");
}

void FakeTools::add_script(std::string_view name, std::string_view body) {
  std::string path = bin_dir_ + "/" + std::string(name);
  std::string script = "#!/bin/sh\n";
  script += "{ printf '%s' '" + std::string(name) +
            "'; for a in \"$@\"; do printf ' %s' \"$a\"; done;"
            " printf '\\n'; } >> '" +
            log_ + "'\n";
  script += body;
  script += "\n";
  write_file(path, script);
  ::chmod(path.c_str(), 0755);
}

void FakeTools::add(std::string_view name, const Answer& answer) {
  add_script(name, answer_text(*this, answer));
}

std::string answer_text(const FakeTools& tools, const Answer& answer) {
  // The output goes through a file so that the script never has to quote it.
  static int counter = 0;
  std::string path = tools.dir() + "/out-" + std::to_string(++counter);
  write_file(path, answer.stdout_text);
  return "/bin/cat '" + path + "'; exit " + std::to_string(answer.status);
}

void FakeTools::add_everything(std::string_view cli_version) {
  add("rustc", {0, "rustc 1.80.0\n"});
  add_script("cargo", "case \"$1\" in kodra) " +
                          answer_text(*this, {0, "kodra-cli " + std::string(cli_version) + "\n"}) +
                          ";; *) " + answer_text(*this, {0, "cargo 1.80.0\n"}) + ";; esac");
  add("pkg-config");
  add("trunk", {0, "trunk 0.20.0\n"});
  add("dx", {0, "dioxus 0.5.0\n"});
  add("rustup", {0, "wasm32-unknown-unknown\nx86_64-unknown-linux-gnu\n"});
  add("node", {0, "v20.0.0\n"});
  add("deno", {0, "deno 1.40.0\n"});
  add("bun", {0, "1.1.0\n"});
  add("dotnet", {0, ".NET SDK\n"});
  add("kodra", {0, "kodra-cli " + std::string(cli_version) + "\n"});
  // macOS's developer directory: any directory that exists serves.
  add("xcode-select", {0, dir() + "\n"});
}

std::vector<std::string> FakeTools::calls() const {
  std::ifstream file(log_);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace kodra::testing
