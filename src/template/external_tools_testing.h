// Outside programs that tests hand rendered files to: Python's TOML and XML parsers, rustfmt
// and the like. A checker that is not installed makes its test skip, not fail.
#pragma once

#include <string>
#include <vector>

namespace kodra::testing {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs `argv` (looked up through PATH) with standard input from /dev/null.
Outcome run_program(const std::vector<std::string>& argv);

bool on_path(const std::string& program);

// A Python program that parses every TOML or XML file named on its command line and names
// each one that fails; it exits 1 when any did.
extern const char kParseDataFiles[];

// A Python program that prints every TOML file named on its command line as one line of JSON.
extern const char kTomlAsJson[];

}  // namespace kodra::testing
