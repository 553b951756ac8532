// The fixed colour sequences of the scaffolder's own messages. They are written as they
// are, whatever the output is connected to; only the prompts decide about colour.
#pragma once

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

}  // namespace kodra::palette
