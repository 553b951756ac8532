#include "terminal/prompt.h"

#include "base/interrupt_gate.h"
#include "base/output.h"
#include "terminal/confirmation.h"
#include "terminal/interrupt.h"
#include "terminal/prompt_loop.h"
#include "terminal/prompt_theme.h"
#include "terminal/raw_mode.h"
#include "terminal/selection.h"
#include "terminal/text_input.h"
#include "terminal/tty.h"

namespace kodra {
namespace {

Status ask(PromptMachine& machine) {
  if (!tty::is_terminal(tty::standard_error()))
    return fail(io_error(Error("not a terminal", ErrorKind::kSystem)));

  tty::OpenedTerminal owned;
  tty::Terminal input = tty::standard_input();
  if (!tty::is_terminal(input)) {
    Result<tty::OpenedTerminal> opened = tty::open_controlling_terminal();
    if (!opened) return fail(io_error(opened.error()));
    owned = std::move(*opened);
    input = owned.get();
  }

  // Before the raw mode, so that a stop that the question did not take happens after the
  // terminal is given back.
  JobControlScope job_control;
  Result<RawMode> raw = RawMode::enable(input);
  if (!raw && raw.error().kind() == ErrorKind::kInterrupted) return fail(raw.error());
  if (!raw) return fail(io_error(raw.error()));
  // A frame may hide the cursor: none is drawn once Ctrl-C is being handled, since the
  // watcher shows the cursor last.
  const Sink gated = [](std::string_view text) {
    InterruptGate gate;
    if (!gate.ending()) write_stderr(text);
  };
  const JobControl jobs{&job_control, [&] { raw->pause(); }, [&] { return raw->resume(); }};
  Result<PromptEnd> end = run_prompt(
      machine, input, gated, [] { return tty::window_size(tty::standard_error()); },
      job_control.wake() != tty::kNoTerminal ? &jobs : nullptr);
  raw->restore();
  if (!end) return fail(end.error());
  if (*end == PromptEnd::kInterrupted) {
    // The key did not make a signal in raw mode; the handler ends the process from here on.
    raise_interrupt();
    return fail(interrupted_error());
  }
  return {};
}

}  // namespace

Result<std::string> prompt_text(std::string_view question, std::string_view default_value,
                                std::function<Status(std::string_view)> validator) {
  TextInput input(PromptTheme{}, std::string(question), std::string(default_value),
                  std::move(validator));
  if (Status asked = ask(input); !asked) return fail(asked.error());
  return input.answer();
}

Result<std::size_t> prompt_select(std::string_view question,
                                  const std::vector<std::string>& items) {
  // With nothing to choose, Enter would return an index of no item.
  if (items.empty()) return fail("nothing to choose from");
  Selection selection(PromptTheme{}, std::string(question), items);
  if (Status asked = ask(selection); !asked) return fail(asked.error());
  return selection.cursor();
}

Result<bool> prompt_confirm(std::string_view question) {
  Confirmation confirmation(PromptTheme{}, std::string(question));
  if (Status asked = ask(confirmation); !asked) return fail(asked.error());
  return confirmation.answer();
}

}  // namespace kodra
