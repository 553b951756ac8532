// Fake command-line tools for probe tests: a temporary directory of small shell scripts,
// each of which appends its name and arguments to a shared log and answers with a chosen
// status and output. A runner that searches only that directory shows exactly which
// programs a check started, with which arguments and in which order
// (deps/probe_runner_testing.h makes that runner).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testing/scratch_dir_testing.h"

namespace kodra::testing {

struct Answer {
  int status = 0;
  std::string stdout_text;
};

class FakeTools {
 public:
  FakeTools();
  FakeTools(const FakeTools&) = delete;
  FakeTools& operator=(const FakeTools&) = delete;

  // A tool that logs its call, prints `answer.stdout_text` and exits with `answer.status`.
  void add(std::string_view name, const Answer& answer = {});
  // A tool that logs its call and then runs `body` (sh), with "$@" its arguments.
  void add_script(std::string_view name, std::string_view body);
  // Every probed tool, each answering like a complete installation of version 2 (or 1).
  void add_everything(std::string_view cli_version = "2.1.0");

  const std::string& dir() const { return dir_; }
  const std::string& bin_dir() const { return bin_dir_; }
  // One entry per started tool: its name and its arguments joined with single spaces.
  std::vector<std::string> calls() const;

 private:
  ScratchDir scratch_;
  std::string dir_;
  std::string bin_dir_;
  std::string log_;
};

// Replies are shell snippets: `answer_text` prints `text` exactly (any bytes) and exits.
std::string answer_text(const FakeTools& tools, const Answer& answer);

}  // namespace kodra::testing
