/*
 * Writes each fake as an executable sh script in the bin directory. The add functions turn answers
 * into shell text, with the output kept in numbered files, and pass it to add_script, which puts
 * the logging line in front. The call is therefore logged before the tool answers, even for one
 * that hangs.
 */
#include <sys/stat.h>

#include <filesystem>

#include "testing/external_tools_testing.h"
#include "testing/fake_tools_testing.h"

namespace kodra::testing {
namespace {

// The shell snippet that gives `answer`: its texts go through files, so that the script
// never has to quote them.
std::string answer_snippet(const std::string& dir, int& counter, const Answer& answer) {
  // The counter is the caller's answers_, so each answer gets a fresh file and adding a tool again
  // never changes an earlier tool's output.
  const std::string out = dir + "/out-" + std::to_string(++counter);
  write_file(out, answer.stdout_text);
  std::string snippet;
  if (!answer.stderr_text.empty()) {
    // Reuses the number just taken, so out-3 and err-3 belong to the same answer.
    const std::string err = dir + "/err-" + std::to_string(counter);
    write_file(err, answer.stderr_text);
    snippet += "/bin/cat " + shell_quoted(err) + " >&2; ";
  }
  return snippet + "/bin/cat " + shell_quoted(out) + "; exit " + std::to_string(answer.status);
}

}  // namespace

// dir_ is read from scratch_, which must therefore be declared before it.
FakeTools::FakeTools() : dir_(scratch_.path()) {
  bin_dir_ = dir_ + "/bin";
  log_ = dir_ + "/calls.log";
  std::filesystem::create_directory(bin_dir_);
  write_file(log_, "");
}

void FakeTools::add_script(std::string_view name, std::string_view body) {
  std::string path = bin_dir_ + "/" + std::string(name);
  std::string script = "#!/bin/sh\n";
  // The braces group the printfs under one append to the log. A fake "node" started with -v x logs
  // "node -v x".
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
  add_script(name, answer_snippet(dir_, answers_, answer));
}

void FakeTools::add(std::string_view name, const std::map<std::string, Answer>& by_first_argument,
                    const Answer& otherwise) {
  std::string body = "case \"$1\" in\n";
  for (const auto& [argument, answer] : by_first_argument) {
    // Quoting the argument makes case compare it literally, so a * in it matches only itself.
    body += shell_quoted(argument) + ") " + answer_snippet(dir_, answers_, answer) + ";;\n";
  }
  // The catch-all comes last because case takes the first pattern that matches; it also serves a
  // call without arguments.
  body += "*) " + answer_snippet(dir_, answers_, otherwise) + ";;\nesac";
  add_script(name, body);
}

void FakeTools::add_hanging(std::string_view name, std::string_view stdout_text) {
  const std::string out = dir_ + "/out-" + std::to_string(++answers_);
  write_file(out, stdout_text);
  // exec puts sleep in the script's own process, so killing that process leaves no sleeping child
  // behind.
  add_script(name, "/bin/cat " + shell_quoted(out) + "; exec sleep 60");
}

void FakeTools::remove(std::string_view name) {
  std::filesystem::remove(bin_dir_ + "/" + std::string(name));
}

}  // namespace kodra::testing
