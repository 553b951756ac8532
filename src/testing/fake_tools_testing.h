// Fake command-line tools for probe and process tests: a temporary directory of small
// programs, each of which appends its name and arguments to a shared log and answers with a
// chosen status and output. A runner that searches only that directory shows exactly which
// programs a check started, with which arguments and in which order
// (testing/probe_runner_testing.h makes that runner). On POSIX systems the fakes are shell
// scripts; on Windows copies of test/windows/fake_tool.cc's program (kodra_fake_tool.exe,
// found beside the test program) with answer files beside them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "testing/scratch_dir_testing.h"

namespace kodra::testing {

struct Answer {
  int status = 0;
  std::string stdout_text;
  std::string stderr_text;  // written before standard output
};

class FakeTools {
 public:
  FakeTools();
  FakeTools(const FakeTools&) = delete;
  FakeTools& operator=(const FakeTools&) = delete;

  // A tool that logs its call, prints `answer` and exits with `answer.status`.
  void add(std::string_view name, const Answer& answer = {});
  // A tool that answers `by_first_argument[its first argument]`, or `otherwise`.
  void add(std::string_view name, const std::map<std::string, Answer>& by_first_argument,
           const Answer& otherwise);
  // A tool that logs its call, prints `stdout_text` and never ends by itself.
  void add_hanging(std::string_view name, std::string_view stdout_text = "");
  // Every probed tool, each answering like a complete installation of version 2 (or 1).
  void add_everything(std::string_view cli_version = "2.1.0");
  // Takes the tool `name` away again.
  void remove(std::string_view name);

  // POSIX systems only: a tool that logs its call and then runs `body` (sh), with "$@" its
  // arguments.
  void add_script(std::string_view name, std::string_view body);

  const std::string& dir() const { return dir_; }
  const std::string& bin_dir() const { return bin_dir_; }
  // One entry per started tool: its name and its arguments joined with single spaces.
  std::vector<std::string> calls() const;

 private:
  ScratchDir scratch_;
  std::string dir_;
  std::string bin_dir_;
  std::string log_;
  int answers_ = 0;  // answer files written so far, for their names
};

// Writes `content` to the file `path` (UTF-8), replacing what was there.
void write_file(const std::string& path, std::string_view content);

}  // namespace kodra::testing
