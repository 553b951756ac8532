#include "base/output.h"

#include <atomic>

#include "base/output_stream.h"

namespace kodra {
namespace {

std::atomic<int> g_stdout_failure{0};

}  // namespace

void write_stdout(std::string_view text) {
  // After a failure the rest would be a fragment with a hole in it.
  if (g_stdout_failure.load() != 0) return;
  if (int failure = write_stream(StandardStream::kOutput, text); failure != 0) {
    int none = 0;
    g_stdout_failure.compare_exchange_strong(none, failure);
  }
}

std::optional<OutputFailure> stdout_failure() {
  const int failure = g_stdout_failure.load();
  if (failure == 0) return std::nullopt;
  return output_failure(failure);
}

void write_stderr(std::string_view text) { (void)write_stream(StandardStream::kError, text); }
Sink stdout_sink() {
  return [](std::string_view text) { write_stdout(text); };
}
Sink stderr_sink() {
  return [](std::string_view text) { write_stderr(text); };
}

}  // namespace kodra
