#include "deps/strip_colors.h"

#include <array>

#include "base/palette.h"

namespace kodra {

std::string strip_colors(std::string_view text) {
  // One sequence after the other, each removed everywhere before the next is looked for:
  // removing one can join the pieces of another into a whole that the later pass removes.
  static constexpr std::array<std::string_view, 11> kSequences = {
      palette::kBlack,  palette::kRed,   palette::kGreen,           palette::kYellow,
      palette::kBlue,   palette::kWhite, palette::kReset,           palette::kBold,
      palette::kItalic, palette::kDim,   palette::kNormalIntensity,
  };
  std::string result(text);
  for (std::string_view sequence : kSequences) {
    std::string kept;
    kept.reserve(result.size());
    std::size_t start = 0;
    while (true) {
      std::size_t found = result.find(sequence, start);
      if (found == std::string::npos) break;
      kept.append(result, start, found - start);
      start = found + sequence.size();
    }
    kept.append(result, start, std::string::npos);
    result = std::move(kept);
  }
  return result;
}

}  // namespace kodra
