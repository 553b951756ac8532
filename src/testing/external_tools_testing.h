// Outside programs that the integration tests hand rendered files to: Python's TOML and XML
// parsers, rustfmt and the like. A checker that is not installed makes its test skip, not
// fail. POSIX systems only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kodra::testing {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs `argv` (looked up through PATH) with standard input from /dev/null.
Outcome run_program(const std::vector<std::string>& argv);

bool on_path(const std::string& program);

// `word` quoted for the POSIX shell: one word whatever it holds.
std::string shell_quoted(std::string_view word);

// The command that runs one of the Python parsers of test/parsers/ (such as
// "parse_data_files.py"), to which the files to parse are appended.
std::vector<std::string> python_parser(const std::string& script);

}  // namespace kodra::testing
