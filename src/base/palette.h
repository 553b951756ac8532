// The fixed colour sequences of the scaffolder's own messages. They are written as they
// are, whatever the output is connected to; only the prompts decide about colour.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kodra::palette {

inline constexpr std::string_view kRed = "\x1b[31m";
inline constexpr std::string_view kGreen = "\x1b[32m";
inline constexpr std::string_view kYellow = "\x1b[33m";
inline constexpr std::string_view kBlue = "\x1b[34m";
inline constexpr std::string_view kBold = "\x1b[1m";
inline constexpr std::string_view kReset = "\x1b[0m";

// Never written; they complete the set that colour stripping removes.
inline constexpr std::string_view kBlack = "\x1b[30m";
inline constexpr std::string_view kWhite = "\x1b[37m";
inline constexpr std::string_view kItalic = "\x1b[3m";
inline constexpr std::string_view kDim = "\x1b[2m";
inline constexpr std::string_view kNormalIntensity = "\x1b[22m";

inline constexpr std::string_view kShowCursor = "\x1b[?25h";

// `text` after every sequence of `styles`, followed by the reset sequence.
inline std::string paint(std::initializer_list<std::string_view> styles, std::string_view text) {
  std::string out;
  for (std::string_view style : styles) out += style;
  out += text;
  out += kReset;
  return out;
}

// The name of every item (through `name_of`), each green, joined with ", ".
template <typename Items, typename NameOf>
std::string green_list(const Items& items, NameOf name_of) {
  std::string list;
  for (const auto& item : items) {
    if (!list.empty()) list += ", ";
    list += paint({kGreen}, name_of(item));
  }
  return list;
}

}  // namespace kodra::palette
