#include "terminal/key_decoder.h"

#include "base/utf8.h"

namespace kodra {
namespace {

constexpr std::size_t kMaxSequence = 32;  // longer escape sequences are noise, not keys

Key key(Key::Code code) { return Key{code, {}}; }

Key control_key(unsigned char byte) {
  switch (byte) {
    case 0x01:
      return key(Key::kLineStart);
    case 0x03:
      return key(Key::kInterrupt);
    case 0x05:
      return key(Key::kLineEnd);
    case 0x08:
      return key(Key::kBackspace);
    case 0x0a:
      return key(Key::kEnter);
    case 0x0d:
      return key(Key::kEnter);
    case 0x15:
      return key(Key::kClearToStart);
    case 0x17:
      return key(Key::kDeleteWord);
    case 0x1a:
      return key(Key::kSuspend);
    case 0x7f:
      return key(Key::kBackspace);
    default:
      return key(Key::kIgnored);
  }
}

// The cursor keys, which CSI and SS3 sequences share, by their final byte.
Key cursor_key(char final_byte) {
  switch (final_byte) {
    case 'A':
      return key(Key::kUp);
    case 'B':
      return key(Key::kDown);
    case 'C':
      return key(Key::kRight);
    case 'D':
      return key(Key::kLeft);
    case 'H':
      return key(Key::kHome);
    case 'F':
      return key(Key::kEnd);
    default:
      return key(Key::kIgnored);
  }
}

// The key of a complete CSI sequence: ESC "[", parameters, a final byte.
Key csi_key(std::string_view sequence) {
  char final_byte = sequence.back();
  if (final_byte != '~') return cursor_key(final_byte);
  // Modifiers follow the key number after ";" ("3;5~" is Ctrl-Delete).
  std::string_view params = sequence.substr(2, sequence.size() - 3);
  std::string_view number = params.substr(0, params.find(';'));
  if (number == "1" || number == "7") return key(Key::kHome);
  if (number == "4" || number == "8") return key(Key::kEnd);
  if (number == "3") return key(Key::kDelete);
  return key(Key::kIgnored);
}

Key ss3_key(char final_byte) {
  if (final_byte == 'M') return key(Key::kEnter);  // the keypad's Enter
  return cursor_key(final_byte);
}

bool is_printable(char32_t c) { return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c <= 0x9f); }

}  // namespace

std::vector<Key> KeyDecoder::feed(std::string_view bytes) {
  std::vector<Key> keys;
  for (char byte : bytes) feed_byte(static_cast<unsigned char>(byte), keys);
  return keys;
}

std::vector<Key> KeyDecoder::flush() {
  std::vector<Key> keys;
  if (buffer_ == "\x1b") {
    keys.push_back(key(Key::kEscape));
  } else if (!buffer_.empty()) {
    keys.push_back(key(Key::kIgnored));
  }
  buffer_.clear();
  utf8_length_ = 0;
  overlong_ = false;
  return keys;
}

void KeyDecoder::start(unsigned char byte, std::vector<Key>& keys) {
  if (byte == 0x1b) {
    buffer_.assign(1, '\x1b');
  } else if (byte < 0x80) {
    if (is_printable(byte)) {
      keys.push_back(Key{Key::kCharacter, std::string(1, static_cast<char>(byte))});
    } else {
      keys.push_back(control_key(byte));
    }
  } else if (std::size_t length = utf8_sequence_length(byte); length != 0) {
    buffer_.assign(1, static_cast<char>(byte));
    utf8_length_ = length;
  } else {
    keys.push_back(key(Key::kIgnored));
  }
}

void KeyDecoder::feed_byte(unsigned char byte, std::vector<Key>& keys) {
  if (buffer_.empty()) return start(byte, keys);
  if (utf8_length_ != 0) return continue_character(byte, keys);
  continue_escape(byte, keys);
}

void KeyDecoder::continue_character(unsigned char byte, std::vector<Key>& keys) {
  buffer_.push_back(static_cast<char>(byte));
  const Utf8Char decoded = decode_utf8(buffer_);
  if (!decoded.valid && decoded.length == buffer_.size()) return;  // a valid prefix so far
  if (!decoded.valid) {
    // The new byte does not continue the sequence: drop what came before, start anew.
    buffer_.clear();
    utf8_length_ = 0;
    keys.push_back(key(Key::kIgnored));
    return start(byte, keys);
  }
  if (decoded.length == utf8_length_) {
    keys.push_back(is_printable(decoded.code_point) ? Key{Key::kCharacter, buffer_}
                                                    : key(Key::kIgnored));
  }
  buffer_.clear();
  utf8_length_ = 0;
}

void KeyDecoder::continue_escape(unsigned char byte, std::vector<Key>& keys) {
  if (buffer_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      buffer_.push_back(static_cast<char>(byte));
      return;
    }
    // ESC before something else: the ESC was a key of its own.
    buffer_.clear();
    keys.push_back(key(Key::kEscape));
    return start(byte, keys);
  }
  if (buffer_[1] == 'O') {
    buffer_.clear();
    if (byte < 0x20 || byte > 0x7e) {
      keys.push_back(key(Key::kIgnored));
      return start(byte, keys);
    }
    keys.push_back(ss3_key(static_cast<char>(byte)));
    return;
  }
  if (byte >= 0x20 && byte <= 0x3f) {  // parameter and intermediate bytes
    // The rest of an overlong sequence is swallowed up to its final byte, so that none of
    // it shows up as typed text.
    if (buffer_.size() < kMaxSequence) {
      buffer_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
    return;
  }
  if (byte >= 0x40 && byte <= 0x7e) {
    buffer_.push_back(static_cast<char>(byte));
    keys.push_back(overlong_ ? key(Key::kIgnored) : csi_key(buffer_));
    buffer_.clear();
    overlong_ = false;
    return;
  }
  buffer_.clear();
  overlong_ = false;
  keys.push_back(key(Key::kIgnored));
  start(byte, keys);
}

}  // namespace kodra
