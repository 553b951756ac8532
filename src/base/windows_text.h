// Text between the UTF-8 that the rest of the program speaks and the UTF-16 of the Windows
// API. Valid input converts losslessly both ways (NUL included; whoever hands the result to
// a call that stops at NUL refuses it first). Bad input never fails:
//   - UTF-8 to UTF-16: each maximal invalid subpart becomes U+FFFD, as `utf8_lossy` does;
//   - UTF-16 to UTF-8: an unpaired surrogate becomes U+FFFD.
// Windows file names may hold unpaired surrogates, and such an entry must still be handed
// back to Windows to remove it. With `LoneSurrogates::kKeep` an unpaired surrogate is
// written as the three bytes that UTF-8's scheme gives its value (the form known as WTF-8),
// and those three bytes are read back as that surrogate, so a name goes round unchanged. A
// lead surrogate written that way and directly followed by a trail surrogate written that
// way is a pair in disguise, which the kKeep writer never produces: it is bad input, and
// its six bytes become six U+FFFD as strict decoding makes of them.
// Pure functions, the same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace kodra::windows {

enum class LoneSurrogates {
  kReplace,  // U+FFFD in their place: text for people
  kKeep,     // WTF-8: names that must round-trip
};

std::u16string to_utf16(std::string_view utf8, LoneSurrogates lone = LoneSurrogates::kReplace);
std::string to_utf8(std::u16string_view utf16, LoneSurrogates lone = LoneSurrogates::kReplace);

}  // namespace kodra::windows
