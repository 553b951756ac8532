#include "terminal/console_keys.h"

#include <string_view>

#include "base/utf8.h"

namespace kodra {
namespace {

bool is_lead_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_trail_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// What a terminal sends for a key that types no character; nothing for the others.
std::string_view sequence_of(std::uint16_t key) {
  switch (key) {
    case virtual_key::kUp:
      return "\x1b[A";
    case virtual_key::kDown:
      return "\x1b[B";
    case virtual_key::kRight:
      return "\x1b[C";
    case virtual_key::kLeft:
      return "\x1b[D";
    case virtual_key::kHome:
      return "\x1b[H";
    case virtual_key::kEnd:
      return "\x1b[F";
    case virtual_key::kDelete:
      return "\x1b[3~";
    case virtual_key::kEscape:
      // Windows types U+001B for Escape; Wine types nothing.
      return "\x1b";
    default:
      return {};
  }
}

std::string repeated(std::string_view bytes, std::uint16_t count) {
  std::string out;
  for (std::uint16_t i = 0; i < count || i == 0; ++i) out.append(bytes);
  return out;
}

}  // namespace

std::string ConsoleKeyTranslator::translate(const ConsoleKey& key) {
  const bool composed = !key.pressed && key.virtual_key == virtual_key::kAlt && key.unit != 0;
  if (!key.pressed && !composed) return {};
  if (key.unit == 0) {
    std::string_view sequence = sequence_of(key.virtual_key);
    // A modifier pressed between the halves of a pair leaves the pair whole.
    if (sequence.empty()) return {};
    lead_surrogate_ = 0;
    return repeated(sequence, key.repeat_count);
  }
  if (is_lead_surrogate(key.unit)) {
    lead_surrogate_ = key.unit;
    return {};
  }
  char32_t code_point = key.unit;
  if (is_trail_surrogate(key.unit)) {
    if (lead_surrogate_ == 0) return {};
    code_point = 0x10000 + ((static_cast<char32_t>(lead_surrogate_) - 0xD800) << 10) +
                 (static_cast<char32_t>(key.unit) - 0xDC00);
  }
  lead_surrogate_ = 0;
  std::string bytes;
  append_utf8(bytes, code_point);
  return repeated(bytes, key.repeat_count);
}

}  // namespace kodra
