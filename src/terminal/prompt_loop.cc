#include "terminal/prompt_loop.h"

#include <array>

namespace kodra {
namespace {

// How long the input may pause after an ESC before the ESC counts as a key of its own.
constexpr int kEscapeTimeoutMs = 100;

}  // namespace

Error io_error(Error cause) {
  std::string text = cause.message();
  return std::move(cause).wrap("IO error: " + text);
}

Result<PromptEnd> run_prompt(PromptMachine& machine, tty::Terminal input, const Sink& output,
                             const std::function<tty::WindowSize()>& window_size) {
  FrameWriter writer;
  KeyDecoder decoder;
  output(writer.draw(machine.frame(window_size()), window_size().columns));

  // One byte at a time: the bytes after the key that ends this question are typed ahead for
  // the next one and must stay in the terminal's queue.
  std::array<char, 1> buffer;
  bool changed = false;
  for (;;) {
    int timeout = decoder.pending() ? kEscapeTimeoutMs : -1;
    Result<std::optional<std::size_t>> read = tty::read_input(input, buffer, timeout);
    if (!read) {
      output(writer.abandon());
      return fail(io_error(read.error()));
    }
    std::vector<Key> keys;
    if (!read->has_value()) {
      keys = decoder.flush();
    } else if (**read == 0) {
      output(writer.abandon());
      return fail(io_error(Error("end of input", ErrorKind::kSystem)));
    } else {
      keys = decoder.feed(std::string_view(buffer.data(), **read));
    }

    for (const Key& key : keys) {
      if (key.code == Key::kInterrupt) {
        output(writer.abandon());
        return PromptEnd::kInterrupted;
      }
      if (key.code == Key::kIgnored) continue;
      if (machine.feed(key) == PromptMachine::Step::kDone) {
        tty::WindowSize size = window_size();
        output(writer.finish(machine.frame(size), size.columns));
        return PromptEnd::kAnswered;
      }
      changed = true;
    }
    // A paste arrives as a burst; drawing once after it keeps long input cheap.
    if (changed && !decoder.pending() && !tty::input_ready(input)) {
      tty::WindowSize size = window_size();
      output(writer.draw(machine.frame(size), size.columns));
      changed = false;
    }
  }
}

}  // namespace kodra
