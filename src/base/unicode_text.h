// UTF-8 text seen as Unicode characters: the default full lower-case conversion and the
// trim of White_Space. Malformed input is never an error: bytes that are no UTF-8 have no
// character property (they are neither letters nor white space) and are copied unchanged.
#pragma once

#include <string>
#include <string_view>

namespace kodra::unicode {

// The default lower-case conversion: full mappings, no language rules, and capital sigma
// as the final small sigma where it ends a word (Final_Sigma).
std::string to_lower(std::string_view text);

// `text` without White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace kodra::unicode
