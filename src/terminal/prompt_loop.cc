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

namespace {

// The question while its process is stopped and continued: it gives the terminal back before
// each stop and takes it again, redrawn from scratch below whatever the shell printed, once
// the process is in the terminal's foreground again.
class Suspension {
 public:
  Suspension(const JobControl* jobs, FrameWriter& writer, const Sink& output)
      : jobs_(jobs), writer_(writer), output_(output) {}

  bool available() const { return jobs_ != nullptr; }
  bool paused() const { return paused_; }

  // Stops the process; `whole_group` for the key, which the terminal would have sent to
  // every process of the group.
  void suspend(bool whole_group, const std::function<void()>& redraw) {
    if (!paused_) {
      output_(writer_.abandon());
      jobs_->give_back();
      paused_ = true;
    }
    (void)jobs_->scope->stop(whole_group);
    resume(redraw);
  }

  // Continued: raw mode again and a new drawing where the cursor stands now, once this
  // process has the terminal; until then it stays paused.
  void resume(const std::function<void()>& redraw) {
    if (!jobs_->take_again()) return;
    paused_ = false;
    writer_ = FrameWriter();
    redraw();
  }

  // Every signal that waits, in turn.
  void handle_events(const std::function<void()>& redraw) {
    for (;;) {
      switch (jobs_->scope->take()) {
        case JobControlScope::Event::kNone:
          return;
        case JobControlScope::Event::kSuspend:
          suspend(false, redraw);
          break;
        case JobControlScope::Event::kContinued:
          // Stopped by something we did not see (SIGSTOP, a read from the background): the
          // shell has had the terminal meanwhile.
          resume(redraw);
          break;
      }
    }
  }

 private:
  const JobControl* jobs_;
  FrameWriter& writer_;
  const Sink& output_;
  bool paused_ = false;
};

// While paused, how often to look whether the process has been given the terminal back
// without a SIGCONT that says so.
constexpr int kPausedCheckMs = 500;

}  // namespace

Result<PromptEnd> run_prompt(PromptMachine& machine, tty::Terminal input, const Sink& output,
                             const std::function<tty::WindowSize()>& window_size,
                             const JobControl* jobs) {
  FrameWriter writer;
  KeyDecoder decoder;
  const auto redraw = [&] {
    tty::WindowSize size = window_size();
    output(writer.draw(machine.frame(size), size.columns));
  };
  redraw();
  Suspension suspension(jobs, writer, output);

  // One byte at a time: the bytes after the key that ends this question are typed ahead for
  // the next one and must stay in the terminal's queue.
  std::array<char, 1> buffer;
  bool changed = false;
  for (;;) {
    int timeout = decoder.pending() ? kEscapeTimeoutMs : -1;
    if (suspension.available()) {
      // Paused, the keys wait in the terminal's queue for the question to have it back.
      const bool paused = suspension.paused();
      Result<tty::Readiness> ready =
          tty::wait_for_input(paused ? tty::kNoTerminal : input, jobs->scope->wake(),
                              paused ? kPausedCheckMs : timeout);
      if (!ready) {
        output(writer.abandon());
        return fail(io_error(ready.error()));
      }
      if (*ready == tty::Readiness::kWake) {
        suspension.handle_events(redraw);
        continue;
      }
      if (paused) {
        suspension.resume(redraw);
        continue;
      }
      if (*ready == tty::Readiness::kInput) timeout = 0;
    }
    Result<std::optional<std::size_t>> read = tty::read_input(input, buffer, timeout);
    if (!read) {
      output(writer.abandon());
      return fail(io_error(read.error()));
    }
    std::vector<Key> keys;
    if (!read->has_value()) {
      // Ready a moment ago and empty now: nothing was read, and a pending ESC waits on.
      if (timeout == 0 && decoder.pending()) continue;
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
      if (key.code == Key::kSuspend && suspension.available()) {
        suspension.suspend(true, redraw);
        changed = false;
        continue;
      }
      if (key.code == Key::kIgnored || key.code == Key::kSuspend) continue;
      if (machine.feed(key) == PromptMachine::Step::kDone) {
        tty::WindowSize size = window_size();
        output(writer.finish(machine.frame(size), size.columns));
        return PromptEnd::kAnswered;
      }
      changed = true;
    }
    // A paste arrives as a burst; drawing once after it keeps long input cheap.
    if (changed && !decoder.pending() && !tty::input_ready(input)) {
      redraw();
      changed = false;
    }
  }
}

}  // namespace kodra
