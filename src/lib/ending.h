// How a run that does not return to JavaScript ends: what it prints on each stream and
// the process's exit status. Every way out of `run` except success is one of these, and
// every error becomes one only here, at the top of the run.
#pragma once

#include <string>

#include "base/error.h"

namespace kodra {

struct Ending {
  int status = 1;
  std::string out;  // for standard output
  std::string err;  // for standard error
  // Ctrl-C: the interrupt handler is ending the process; print nothing, wait for it.
  bool interrupted = false;

  // By the error's kind: an interrupt ends quietly with status 0 (the handler is ending the
  // process); a refusal is its message after a red cross; anything else is the error line,
  // bold red "error", reset, ": " and the error with its causes.
  static Ending from(const Error& error);
};

// Prints the ending's texts and ends the process with its status.
[[noreturn]] void finish(const Ending& ending);

}  // namespace kodra
