// How many terminal cells a text takes: colour sequences take none, combining marks none,
// East Asian wide characters two, every other character one. A run of bytes that is no UTF-8
// (a maximal invalid subpart) takes one cell, as terminals show one replacement for it.
#pragma once

#include <cstddef>
#include <string_view>

namespace kodra {

std::size_t char_width(char32_t c);
std::size_t display_width(std::string_view text);

}  // namespace kodra
