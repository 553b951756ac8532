/*
 * Turns an argument list into one quoted shell command, runs it through popen and gathers its
 * output and exit status.
 */
#include <sys/wait.h>

#include <cstdio>

#include "testing/external_tools_testing.h"

namespace kodra::testing {

std::string shell_quoted(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the quoting closes, adds an escaped
      // quote and reopens: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

Outcome run_program(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& word : argv) command += shell_quoted(word) + " ";
  command += "2>&1 </dev/null";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, got);
  int status = pclose(pipe);
  // A shell that did not exit normally gives -1, as a failed popen does.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

bool on_path(const std::string& program) {
  // sh takes the word after its script as $0, so the name never becomes script text.
  return run_program({"sh", "-c", "command -v \"$0\"", program}).status == 0;
}

std::vector<std::string> python_parser(const std::string& script) {
  return {"python3", std::string(KODRA_SOURCE_DIR) + "/test/parsers/" + script};
}

}  // namespace kodra::testing
