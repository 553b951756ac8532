// libFuzzer target for Manifest::parse, together with the UTF-8 check the renderer runs on
// the same bytes first.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "render/manifest.h"

namespace {

// Holds for text the parser can have cut out of one line: "#", "=" and a newline each end a key or
// value, so `b#c=d` must come back as `b`, and an empty result must have been an error instead.
bool clean(std::string_view text) {
  return !text.empty() && text.find_first_of("#=\n") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const kodra::Utf8Check check = kodra::check_utf8(input);
  if (check.valid != kodra::validate_utf8(input).has_value()) std::abort();
  if (check.valid_up_to > input.size()) std::abort();
  // Cutting the input at the reported length must leave valid text, so the length can't fall
  // inside a multi-byte character.
  if (!kodra::validate_utf8(input.substr(0, check.valid_up_to))) std::abort();
  const std::string lossy = kodra::utf8_lossy(input);
  if (!kodra::validate_utf8(lossy)) std::abort();
  // Lossy conversion has to leave valid input byte for byte as it was and must alter invalid
  // input.
  if (check.valid != (lossy == input)) std::abort();

  const auto manifest = kodra::Manifest::parse(input);
  if (manifest) {
    for (const auto* field : {&manifest->before_dev_command, &manifest->before_build_command,
                              &manifest->dev_url, &manifest->frontend_dist}) {
      // An absent field passes; one that is present but empty aborts.
      if (*field && !clean(**field)) std::abort();
    }
    for (const auto& [asset, destination] : manifest->files) {
      if (!clean(asset) || !clean(destination)) std::abort();
    }
  }
  return 0;
}
