/*
 * Builds the question lines as strings, piece by piece, wrapping a piece in its sequences when the
 * theme has colours. The question formats start from lead, which gives the mark and the question,
 * then append their own pieces; paint passes each to Style::paint with the theme's one colour
 * flag. Spaces between pieces are added outside paint, so they carry no styling.
 */
#include "terminal/prompt_theme.h"

#include "terminal/prompt_colors.h"

namespace kodra {

std::string Style::paint(std::string_view text, bool colors) const {
  // Brightness alone does not count as styling: without a colour or bold the text comes back with
  // no reset after it.
  if (!colors || (color == Color::kNone && !bold)) return std::string(text);
  std::string out;
  if (color != Color::kNone) {
    int n = static_cast<int>(color);
    out += bright ? "\x1b[38;5;" : "\x1b[";
    // Plain colours use codes from 30, so kRed (1) gives 31; bright ones use the 256-colour
    // palette from 8, so kBlack gives 8 and kWhite (7) gives 15.
    out += std::to_string(bright ? n + 8 : 30 + n);
    out += 'm';
  }
  if (bold) out += "\x1b[1m";
  out += text;
  // One reset ends both the colour and bold.
  out += "\x1b[0m";
  return out;
}

PromptTheme::PromptTheme() : colors_(prompt_colors_enabled()) {}

std::string PromptTheme::paint(const Style& style, std::string_view text) const {
  return style.paint(text, colors_);
}

std::string PromptTheme::lead(const StyledGlyph& mark, std::string_view question) const {
  std::string out;
  // The mark goes together with the question, so the line then starts with whatever the caller
  // appends.
  if (question.empty()) return out;
  out += paint(mark);
  out += ' ';
  out += paint(kPromptStyle, question);
  out += ' ';
  return out;
}

std::string PromptTheme::format_prompt(std::string_view question) const {
  std::string out = lead(kPromptPrefix, question);
  out += paint(kPromptSuffix);
  return out;
}

std::string PromptTheme::format_input_prompt(std::string_view question,
                                             std::string_view default_value) const {
  std::string out = lead(kPromptPrefix, question);
  if (!default_value.empty()) {
    std::string hint = "(";
    hint += default_value;
    hint += ')';
    out += paint(kHintStyle, hint);
    out += ' ';
  }
  out += paint(kPromptSuffix);
  // The typed text follows directly, so this prompt ends in a space where format_prompt does not.
  out += ' ';
  return out;
}

std::string PromptTheme::format_answered(std::string_view question, std::string_view answer) const {
  std::string out = lead(kSuccessPrefix, question);
  out += paint(kSuccessSuffix);
  out += ' ';
  out += paint(kValuesStyle, answer);
  return out;
}

std::string PromptTheme::format_confirm_prompt(std::string_view question,
                                               std::optional<bool> default_answer) const {
  std::string out = lead(kPromptPrefix, question);
  out += paint(kHintStyle, "(y/n)");
  out += ' ';
  out += paint(kPromptSuffix);
  if (default_answer) {
    out += ' ';
    out += paint(kDefaultsStyle, *default_answer ? "yes" : "no");
  }
  return out;
}

std::string PromptTheme::format_confirm_answered(std::string_view question,
                                                 std::optional<bool> answer) const {
  std::string out = lead(kSuccessPrefix, question);
  out += paint(kSuccessSuffix);
  if (answer) {
    out += ' ';
    out += paint(kValuesStyle, *answer ? "yes" : "no");
  }
  return out;
}

std::string PromptTheme::format_error(std::string_view message) const {
  std::string out = paint(kErrorPrefix);
  out += ' ';
  out += paint(kErrorStyle, message);
  return out;
}

std::string PromptTheme::format_item(std::string_view text, bool active) const {
  // Without a dash this is npos, and substr(0, npos) takes the whole text.
  std::size_t dash = text.find('-');
  std::string_view before = text.substr(0, dash);
  std::string out = paint(active ? kActiveItemPrefix : kInactiveItemPrefix);
  out += ' ';
  if (!active) {
    out += paint(kInactiveItemStyle, before);
    return out;
  }
  out += paint(kActiveItemStyle, before);
  // The check matters: npos + 1 wraps to 0 and would print the whole text a second time. An active
  // "a-b-c" becomes "ab-c" after its prefix.
  if (dash != std::string_view::npos) out += paint(kHintStyle, text.substr(dash + 1));
  return out;
}

}  // namespace kodra
