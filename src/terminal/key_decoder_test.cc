/*
 * Feeds raw bytes to the decoder and compares the resulting keys, flattened to one line of text,
 * with the expected line. A table covers sequences that arrive whole; the other tests cover what
 * is held between reads, what a pause yields and how an overlong sequence ends.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

std::string dump(const std::vector<Key>& keys) {
  // Indexed by Key::Code, so the order must follow the enum. The first entry only fills its slot,
  // since characters print as their quoted text.
  static const char* const kNames[] = {
      "char",  "enter", "backspace", "delete",  "left",       "right",
      "up",    "down",  "home",      "end",     "line-start", "line-end",
      "clear", "word",  "interrupt", "suspend", "escape",     "ignored",
  };
  std::string out;
  for (const Key& key : keys) {
    if (!out.empty()) out += ' ';
    out += key.code == Key::kCharacter ? "'" + key.text + "'" : kNames[key.code];
  }
  return out;
}

TEST(KeyDecoderTest, Sequences) {
  // Some literals are split because an "a" right after a hex escape would be read as one more hex
  // digit. A broken character gives one ignored key for all its gathered bytes, then the byte that
  // broke it is decoded afresh: E2 82 "a" gives "ignored 'a'".
  struct {
    const char* bytes;
    const char* keys;
  } cases[] = {
      {"ab", "'a' 'b'"},
      {"\r\n", "enter enter"},
      {"\x7f\x08", "backspace backspace"},
      {"\x01\x05\x15\x17\x03\x1a", "line-start line-end clear word interrupt suspend"},
      {"\x02\x04\x09\x1f", "ignored ignored ignored ignored"},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "up down right left"},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", "up down right left"},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", "home end home end"},
      {"\x1b[1~\x1b[7~\x1b[4~\x1b[8~\x1b[3~", "home home end end delete"},
      {"\x1b[1;5C\x1b[3;2~", "right delete"},
      {"\x1b[2~\x1b[15~\x1b[Z", "ignored ignored ignored"},
      {"\x1b\x1b[A", "escape up"},
      {"\x1bq", "escape 'q'"},
      {"\x1b[1\x03", "ignored interrupt"},  // a control byte breaks off the sequence
      {"é€😀", "'é' '€' '😀'"},
      {"\xff"
       "a",
       "ignored 'a'"},
      {"\xe2"
       "a",
       "ignored 'a'"},
      {"\xe2\x82"
       "a",
       "ignored 'a'"},
      {"\xc0\xaf", "ignored ignored"},              // overlong
      {"\xed\xa0\x80", "ignored ignored ignored"},  // a surrogate
      {"\xc2\x85"
       "x",
       "ignored 'x'"},  // a C1 control character
      {"\x80", "ignored"},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(dump(decoder.feed(c.bytes)), c.keys) << ::testing::PrintToString(c.bytes);
    EXPECT_FALSE(decoder.pending()) << ::testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoderTest, SequencesSplitAcrossReads) {
  KeyDecoder decoder;
  std::string all;
  // No call here completes more than one key, and dump puts spaces only between keys of one call,
  // so the expected text has none.
  for (char byte : std::string("\x1b[3~\xe2\x82\xac\x1bOH")) {
    all += dump(decoder.feed(std::string(1, byte)));
  }
  EXPECT_EQ(all, "delete'€'home");
}

TEST(KeyDecoderTest, FlushAfterAPause) {
  KeyDecoder decoder;
  EXPECT_EQ(dump(decoder.feed("\x1b")), "");
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(dump(decoder.flush()), "escape");
  EXPECT_EQ(dump(decoder.feed("[A")), "'[' 'A'");

  EXPECT_EQ(dump(decoder.feed("\x1b[1;")), "");
  EXPECT_EQ(dump(decoder.flush()), "ignored");
  EXPECT_EQ(dump(decoder.feed("\xe2\x82")), "");
  EXPECT_EQ(dump(decoder.flush()), "ignored");
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(dump(decoder.flush()), "");
}

TEST(KeyDecoderTest, OverlongEscapeSequenceIsDropped) {
  KeyDecoder decoder;
  // The buffer stops growing at 32 bytes, ESC "[" and 30 digits; the other 70 only set the
  // overlong flag, without which the final "A" would decode as Up.
  EXPECT_EQ(dump(decoder.feed("\x1b[" + std::string(100, '1') + "A")), "ignored");
}

}  // namespace
}  // namespace kodra
