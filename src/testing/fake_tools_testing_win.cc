#include <filesystem>
#include <system_error>

#include "base/win32.h"
#include "testing/fake_tools_testing.h"

namespace kodra::testing {
namespace {

namespace fs = std::filesystem;

// The fake tool program, built beside the test program.
const fs::path& fake_tool_program() {
  static const fs::path program = [] {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(std::wstring(self, length)).parent_path() / L"kodra_fake_tool.exe";
  }();
  return program;
}

void write_answer(const std::string& base, const Answer& answer) {
  write_file(base + ".answer", std::to_string(answer.status) + "\n" + answer.stdout_text);
  if (!answer.stderr_text.empty()) write_file(base + ".stderr", answer.stderr_text);
}

}  // namespace

FakeTools::FakeTools() : dir_(scratch_.path()) {
  bin_dir_ = dir_ + "/bin";
  // Beside the fakes, where they find it without being told.
  log_ = bin_dir_ + "/calls.log";
  fs::create_directory(fs_path(bin_dir_));
  write_file(log_, "");
}

void FakeTools::add(std::string_view name, const Answer& answer) {
  const std::string base = bin_dir_ + "/" + std::string(name);
  const std::wstring program = fs_path(base + ".exe").wstring();
  // A fake added again is made anew: copying onto a hard link to the program would empty
  // the program itself.
  std::error_code ignored;
  fs::remove(program, ignored);
  // A hard link where the volume allows one: the program is large and fakes are many.
  if (!CreateHardLinkW(program.c_str(), fake_tool_program().c_str(), nullptr)) {
    fs::copy_file(fake_tool_program(), program, ignored);
  }
  write_answer(base, answer);
}

void FakeTools::add(std::string_view name, const std::map<std::string, Answer>& by_first_argument,
                    const Answer& otherwise) {
  add(name, otherwise);
  for (const auto& [argument, answer] : by_first_argument) {
    write_answer(bin_dir_ + "/" + std::string(name) + "." + argument, answer);
  }
}

void FakeTools::add_hanging(std::string_view name, std::string_view stdout_text) {
  add(name);
  write_file(bin_dir_ + "/" + std::string(name) + ".answer", "hang\n" + std::string(stdout_text));
}

void FakeTools::remove(std::string_view name) {
  std::error_code ignored;
  fs::remove(fs_path(bin_dir_ + "/" + std::string(name) + ".exe"), ignored);
}

}  // namespace kodra::testing
