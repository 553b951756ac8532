// The keys of a Windows console as the bytes a terminal sends for them, so that one key
// decoder (key_decoder.h) serves every platform. A console with virtual-terminal input
// already delivers those bytes, one character per key record; one without it (older
// consoles, Wine) delivers a record per key with a virtual-key code and the UTF-16 unit the
// key typed. Each record becomes: its unit in UTF-8, the two halves of a surrogate pair
// joined across two records; for a key that types nothing, the sequence of the cursor keys,
// Home, End, Delete and Escape; for every other key, and for key releases, nothing. The
// character that Alt with the numeric keypad composes comes with the release of Alt and
// counts. A held key's repeat count repeats its bytes. Pure; the same on every platform.
#pragma once

#include <cstdint>
#include <string>

namespace kodra {

// Windows' virtual-key codes of the keys translated without a character.
namespace virtual_key {
inline constexpr std::uint16_t kAlt = 0x12;
inline constexpr std::uint16_t kEscape = 0x1b;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kDelete = 0x2e;
}  // namespace virtual_key

// What a console's key record says.
struct ConsoleKey {
  bool pressed = true;  // false for the release of a key
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  char16_t unit = 0;  // the UTF-16 unit typed, 0 for none
};

class ConsoleKeyTranslator {
 public:
  // The bytes of `key`: empty for a key that types nothing and for the first half of a
  // surrogate pair, which waits for the second. A half without its partner is dropped, as
  // the key decoder drops invalid UTF-8.
  std::string translate(const ConsoleKey& key);

 private:
  char16_t lead_surrogate_ = 0;
};

}  // namespace kodra
