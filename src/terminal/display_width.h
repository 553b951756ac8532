// How many terminal cells a text takes: colour sequences take none, combining marks none,
// East Asian wide characters two, every other character one. Invalid UTF-8 bytes count one
// cell each, as terminals show a replacement for them.
#pragma once

#include <cstddef>
#include <string_view>

namespace kodra {

std::size_t char_width(char32_t c);
std::size_t display_width(std::string_view text);

}  // namespace kodra
