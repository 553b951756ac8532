/*
 * Feeds made-up console key records to a ConsoleKeyTranslator and compares the bytes that come
 * out. The first test checks the bytes themselves, over whole series of records, because a
 * surrogate pair spans two of them. The second passes the bytes on to a KeyDecoder and checks that
 * the intended key arrives, which ties the two classes together.
 */
#include "terminal/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "terminal/key_decoder.h"

namespace kodra {
namespace {

// With no unit given, the record is that of a key that types nothing, and the translator goes by
// the virtual-key code.
ConsoleKey down(std::uint16_t virtual_key, char16_t unit = 0, std::uint16_t repeat = 1) {
  return ConsoleKey{true, repeat, virtual_key, unit};
}
ConsoleKey up(std::uint16_t virtual_key, char16_t unit = 0) {
  return ConsoleKey{false, 1, virtual_key, unit};
}
// The code can be 0 because the translator looks at it only for releases and for records without a
// unit.
ConsoleKey typed(char16_t unit) { return down(0, unit); }

constexpr std::uint16_t kShift = 0x10;
constexpr std::uint16_t kControl = 0x11;
constexpr std::uint16_t kF5 = 0x74;
constexpr std::uint16_t kKeyA = 0x41;
constexpr std::uint16_t kKeyC = 0x43;
constexpr std::uint16_t kBack = 0x08;
constexpr std::uint16_t kReturn = 0x0d;

// One translator serves the whole list, since it has to remember a lead surrogate from one record
// to the next.
std::string translate_all(const std::vector<ConsoleKey>& keys) {
  ConsoleKeyTranslator translator;
  std::string bytes;
  for (const ConsoleKey& key : keys) bytes += translator.translate(key);
  return bytes;
}

TEST(ConsoleKeysTest, RecordsBecomeTheBytesATerminalSends) {
  // For the pair 0xD83D, 0xDE00 the translator computes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  // A release or a lone modifier between the halves returns early and keeps the stored lead, while
  // an arrow or an ordinary character clears it.
  struct {
    const char* name;
    std::vector<ConsoleKey> keys;
    std::string bytes;
  } cases[] = {
      {"a letter, pressed and released", {down(kKeyA, u'a'), up(kKeyA, u'a')}, "a"},
      {"Enter and Backspace", {down(kReturn, u'\r'), down(kBack, u'\b')}, "\r\b"},
      {"Ctrl-C as a key",
       {down(kControl), down(kKeyC, 0x03), up(kKeyC, 0x03), up(kControl)},
       "\x03"},
      {"the cursor keys",
       {down(virtual_key::kUp), down(virtual_key::kDown), down(virtual_key::kRight),
        down(virtual_key::kLeft)},
       "\x1b[A\x1b[B\x1b[C\x1b[D"},
      {"Home, End, Delete",
       {down(virtual_key::kHome), down(virtual_key::kEnd), down(virtual_key::kDelete)},
       "\x1b[H\x1b[F\x1b[3~"},
      {"Escape without a character (Wine) and with one (Windows)",
       {down(virtual_key::kEscape), down(virtual_key::kEscape, 0x1b)},
       "\x1b\x1b"},
      {"keys that type nothing",
       {down(kShift), down(kControl), down(kF5), up(virtual_key::kUp)},
       ""},
      {"two and three bytes of UTF-8", {typed(u'\u00e9'), typed(u'\u20ac')}, "\u00e9\u20ac"},
      {"a surrogate pair across two records", {typed(0xD83D), typed(0xDE00)}, "\U0001F600"},
      {"a pair with a release and a modifier between its halves",
       {typed(0xD83D), up(0, 0xD83D), down(kShift), typed(0xDE00)},
       "\U0001F600"},
      {"a lead surrogate without its trail is dropped", {typed(0xD83D), typed(u'x')}, "x"},
      {"a lead surrogate cut off by an arrow", {typed(0xD83D), down(virtual_key::kUp)}, "\x1b[A"},
      {"a second lead replaces the first",
       {typed(0xD83D), typed(0xD83E), typed(0xDD14)},
       "\U0001F914"},
      {"a trail surrogate without its lead", {typed(0xDE00), typed(u'y')}, "y"},
      {"Alt with the keypad: the character comes with Alt's release",
       {down(virtual_key::kAlt), down(0x61), up(0x61), up(virtual_key::kAlt, u'\u00e9')},
       "\u00e9"},
      {"a held key repeats",
       {down(kKeyA, u'a', 3), down(virtual_key::kLeft, 0, 2)},
       "aaa\x1b[D\x1b[D"},
      {"a repeat count of 0 counts once", {down(kKeyA, u'a', 0)}, "a"},
      {"virtual-terminal input: the sequence as characters",
       {typed(0x1b), typed(u'['), typed(u'A')},
       "\x1b[A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translate_all(c.keys), c.bytes) << c.name;
  }
}

TEST(ConsoleKeysTest, TheKeyDecoderReadsEveryTranslatedKey) {
  struct {
    std::uint16_t virtual_key;
    char16_t unit;
    Key expected;
  } cases[] = {
      {virtual_key::kUp, 0, Key{Key::kUp, {}}},
      {virtual_key::kDown, 0, Key{Key::kDown, {}}},
      {virtual_key::kRight, 0, Key{Key::kRight, {}}},
      {virtual_key::kLeft, 0, Key{Key::kLeft, {}}},
      {virtual_key::kHome, 0, Key{Key::kHome, {}}},
      {virtual_key::kEnd, 0, Key{Key::kEnd, {}}},
      {virtual_key::kDelete, 0, Key{Key::kDelete, {}}},
      {kReturn, u'\r', Key{Key::kEnter, {}}},
      {kBack, u'\b', Key{Key::kBackspace, {}}},
      {kKeyC, 0x03, Key{Key::kInterrupt, {}}},
      {kKeyA, u'\u00e9', Key{Key::kCharacter, "\u00e9"}},
  };
  for (const auto& c : cases) {
    // Both objects are new for each case, so nothing stored for one key can affect the next.
    ConsoleKeyTranslator translator;
    KeyDecoder decoder;
    std::vector<Key> keys = decoder.feed(translator.translate(down(c.virtual_key, c.unit)));
    ASSERT_EQ(keys.size(), 1u) << c.virtual_key;
    EXPECT_EQ(keys[0], c.expected) << c.virtual_key;
    // No bytes may be left waiting, or the next key would be read as their continuation.
    EXPECT_FALSE(decoder.pending()) << c.virtual_key;
  }
  // Escape alone is a key once the input pauses.
  ConsoleKeyTranslator translator;
  KeyDecoder decoder;
  // The single byte could also begin an arrow key's sequence, so the decoder holds it back until
  // flush() says that nothing more is coming.
  EXPECT_TRUE(decoder.feed(translator.translate(down(virtual_key::kEscape))).empty());
  EXPECT_EQ(decoder.flush(), (std::vector<Key>{Key{Key::kEscape, {}}}));
}

}  // namespace
}  // namespace kodra
