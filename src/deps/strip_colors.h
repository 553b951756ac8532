// Removing the palette's colour and intensity sequences from a text, so that its width can
// be measured. Only the eleven sequences of the palette go; any other escape stays.
#pragma once

#include <string>
#include <string_view>

namespace kodra {

std::string strip_colors(std::string_view text);

}  // namespace kodra
