// UTF-8 byte strings: validation, decoding one character at a time, lossy repair and
// encoding. `validate_utf8` describes the first invalid sequence the way the standard decoding
// error reads ("invalid utf-8 sequence of N bytes from index I" / "incomplete utf-8 byte
// sequence from index I"); `utf8_lossy` replaces each maximal invalid subpart with U+FFFD.
// All functions are pure and accept any bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kodra {

// Where a byte string stops being valid UTF-8.
struct Utf8Check {
  // Bytes before the first invalid sequence; the whole length when the input is valid.
  std::size_t valid_up_to = 0;
  // Length (1 to 3) of the maximal invalid subpart at `valid_up_to`; absent when the input
  // is valid or ends inside a sequence that more bytes could still complete.
  std::optional<std::size_t> error_len;
  bool valid = true;
};

Utf8Check check_utf8(std::string_view bytes);

// Success when `bytes` is valid UTF-8; otherwise the error that describes the first invalid
// sequence.
Status validate_utf8(std::string_view bytes);

// `bytes` with every maximal invalid subpart (and an incomplete sequence at the end)
// replaced by U+FFFD; valid input comes back unchanged.
std::string utf8_lossy(std::string_view bytes);

// What one decoding step makes of bytes that are no UTF-8.
enum class Malformed {
  // The maximal invalid subpart is one unit: what a terminal shows as one replacement.
  kMaximalSubpart,
  // Every byte is a unit of its own, with the byte's value as `code_point`.
  kEachByte,
};

// One character decoded from the front of `bytes`, or the unit of bytes that is none
// (`valid` false). `length` is 0 only for empty input.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;
  bool valid = false;
};

Utf8Char decode_utf8(std::string_view bytes, Malformed malformed = Malformed::kMaximalSubpart);

// The length of the sequence that `lead` starts (2 to 4), 1 for ASCII, 0 for a byte that
// starts none (a continuation byte, C0, C1, F5 to FF).
std::size_t utf8_sequence_length(unsigned char lead);

// Whether `byte` continues a sequence rather than starting one.
inline bool is_utf8_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Appends the UTF-8 encoding of `code_point` (at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace kodra
