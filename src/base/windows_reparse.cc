#include "base/windows_reparse.h"

namespace kodra::windows {

namespace {

// IsReparseTagNameSurrogate.
constexpr std::uint32_t kNameSurrogateBit = 0x20000000;

}  // namespace

EntryType entry_type(std::uint32_t attributes, std::uint32_t tag) {
  // No tag is 0 (IO_REPARSE_TAG_RESERVED_ZERO); a reparse point that names none does not say
  // what it is (Wine lists a Linux symbolic link so), and is never entered.
  if ((attributes & kAttributeReparsePoint) != 0 && (tag == 0 || (tag & kNameSurrogateBit) != 0)) {
    return EntryType::kLink;
  }
  return (attributes & kAttributeDirectory) != 0 ? EntryType::kDirectory : EntryType::kFile;
}

}  // namespace kodra::windows
