// Turning the bytes a terminal sends in raw mode into keys. Printable characters come as
// whole UTF-8 sequences; CSI (ESC "[") and SS3 (ESC "O") sequences become the arrows, Home,
// End and Delete; everything unknown, control characters and invalid UTF-8 become
// `Key::kIgnored`. A lone ESC is only known once the input pauses: `flush` then yields it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kodra {

struct Key {
  enum Code {
    kCharacter,  // `text` holds one printable character
    kEnter,
    kBackspace,
    kDelete,
    kLeft,
    kRight,
    kUp,
    kDown,
    kHome,
    kEnd,
    kLineStart,     // Ctrl-A
    kLineEnd,       // Ctrl-E
    kClearToStart,  // Ctrl-U
    kDeleteWord,    // Ctrl-W
    kInterrupt,     // Ctrl-C
    kSuspend,       // Ctrl-Z
    kEscape,
    kIgnored,
  };
  Code code = kIgnored;
  std::string text;

  bool operator==(const Key&) const = default;
};

class KeyDecoder {
 public:
  // The keys that `bytes` complete, in order; an unfinished sequence waits for more bytes.
  std::vector<Key> feed(std::string_view bytes);
  // Whether bytes of an unfinished sequence are waiting.
  bool pending() const { return !buffer_.empty(); }
  // The input paused: what is waiting is a lone Escape, or an unfinished sequence to drop.
  std::vector<Key> flush();

 private:
  void feed_byte(unsigned char byte, std::vector<Key>& keys);
  // A byte with nothing waiting: a key of its own, or the start of a sequence.
  void start(unsigned char byte, std::vector<Key>& keys);
  // The next byte of a UTF-8 character being gathered, or of an escape sequence.
  void continue_character(unsigned char byte, std::vector<Key>& keys);
  void continue_escape(unsigned char byte, std::vector<Key>& keys);

  std::string buffer_;           // the bytes of the unfinished sequence
  std::size_t utf8_length_ = 0;  // the length of the UTF-8 sequence being collected
  bool overlong_ = false;        // the escape sequence is too long to be a key
};

}  // namespace kodra
