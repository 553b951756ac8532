// Feeds arbitrary bytes, malformed UTF-8 included, to the name rules and the lower-case
// conversion, and checks what every derived package name must satisfy.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/unicode_text.h"
#include "lib/name_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  (void)kodra::is_valid_package_name(input);
  (void)kodra::unicode::to_lower(input);
  const std::string derived = kodra::derive_package_name(input);
  if (derived.empty()) std::abort();
  const char first = derived.front();
  if ((first >= '0' && first <= '9') || first == '-') std::abort();
  if (derived.find_first_of(".\\/:;~ ") != std::string::npos) std::abort();
  return 0;
}
