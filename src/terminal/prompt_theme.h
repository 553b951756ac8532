// The look of the questions: the glyphs and styles of the scaffolder's prompt theme and the
// operations that lay out each kind of question line. Every operation returns the finished
// text for standard error, with colour sequences when the theme was made with colours and
// the same characters without them otherwise. A theme is a plain value, made per question.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kodra {

struct Style {
  enum class Color { kNone = -1, kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };
  Color color = Color::kNone;
  bool bright = false;
  bool bold = false;

  // With colours: the colour sequence, ESC "[1m" when bold, the text and ESC "[0m"; a piece
  // without colour or attribute is bare.
  std::string paint(std::string_view text, bool colors) const;
};

struct StyledGlyph {
  std::string_view text;
  Style style;
};

class PromptTheme {
 public:
  // The theme with the process's colour decision for the prompts.
  PromptTheme();
  explicit PromptTheme(bool colors) : colors_(colors) {}

  bool colors() const { return colors_; }

  // "? " question " ›": the question line of a selection and the general question line.
  std::string format_prompt(std::string_view question) const;
  // "? " question " (default) › " or, without a default, "? " question " › ".
  std::string format_input_prompt(std::string_view question, std::string_view default_value) const;
  // "✔ " question " · " answer: an answered text question or selection.
  std::string format_answered(std::string_view question, std::string_view answer) const;
  // "? " question " (y/n) ›", then " yes" or " no" when there is a default.
  std::string format_confirm_prompt(std::string_view question,
                                    std::optional<bool> default_answer) const;
  // "✔ " question " ·", then " yes" or " no" when answered.
  std::string format_confirm_answered(std::string_view question, std::optional<bool> answer) const;
  // "✘ " message.
  std::string format_error(std::string_view message) const;
  // A list entry, split at its first "-": highlighted "❯ " before (active) after (hint);
  // otherwise "  " and the text before the "-" alone.
  std::string format_item(std::string_view text, bool active) const;

  static constexpr StyledGlyph kPromptPrefix{"?", {Style::Color::kYellow}};
  static constexpr StyledGlyph kPromptSuffix{"\u203a", {Style::Color::kBlack, true}};
  static constexpr StyledGlyph kSuccessPrefix{"\u2714", {Style::Color::kGreen}};
  static constexpr StyledGlyph kSuccessSuffix{"\u00b7", {Style::Color::kBlack, true}};
  static constexpr StyledGlyph kErrorPrefix{"\u2718", {Style::Color::kRed}};
  static constexpr StyledGlyph kActiveItemPrefix{"\u276f", {Style::Color::kGreen}};
  static constexpr StyledGlyph kInactiveItemPrefix{" ", {}};
  static constexpr Style kPromptStyle{Style::Color::kNone, false, true};
  static constexpr Style kHintStyle{Style::Color::kBlack, true};
  static constexpr Style kDefaultsStyle{Style::Color::kCyan};
  static constexpr Style kValuesStyle{Style::Color::kGreen};
  static constexpr Style kActiveItemStyle{Style::Color::kCyan};
  static constexpr Style kInactiveItemStyle{};
  static constexpr Style kErrorStyle{Style::Color::kRed};

 private:
  std::string paint(const Style& style, std::string_view text) const;
  std::string paint(const StyledGlyph& glyph) const { return paint(glyph.style, glyph.text); }
  // The mark, a space, the question and a space; nothing for an empty question.
  std::string lead(const StyledGlyph& mark, std::string_view question) const;

  bool colors_;
};

}  // namespace kodra
