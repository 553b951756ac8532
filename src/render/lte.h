// lte, the template language: literal text, "{% name %}" substitution and
// "{% if [!]name %}...{% else %}...{% endif %}" blocks, which nest. One pure function;
// it keeps no state and may run on any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kodra::lte {

// Named text values; lookup is exact and case-sensitive.
using Variables = std::map<std::string, std::string, std::less<>>;

// The rendered text, or the first lexing, parsing or evaluation error.
// A syntax error anywhere yields no output at all.
Result<std::string> render(std::string_view source, const Variables& variables);

}  // namespace kodra::lte
