// libFuzzer target for lte::render. The input is a template followed by NUL-separated
// name/value pairs, so the fuzzer can reach variables as well as syntax.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "render/lte.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t nul = input.find('\0', start);
    pieces.push_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  const std::string_view source = pieces[0];
  kodra::lte::Variables variables;
  for (std::size_t i = 1; i + 1 < pieces.size() && variables.size() < 8; i += 2) {
    variables.insert_or_assign(std::string(pieces[i]), std::string(pieces[i + 1]));
  }

  const auto result = kodra::lte::render(source, variables);
  if (result && !kodra::validate_utf8(*result)) std::abort();
  if (kodra::lte::render(source, variables) != result) std::abort();

  // Without "{%" the template is one run of text, unless it starts with a token that
  // is recognised outside tags too.
  const bool plain = source.find("{%") == std::string_view::npos && !source.starts_with('!') &&
                     !source.starts_with("%}");
  if (plain && kodra::validate_utf8(source) && result != source) std::abort();
  return 0;
}
