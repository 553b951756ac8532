// What an entry of a Windows directory is to a walk, from its attributes and its reparse
// tag. Only a name surrogate (a symbolic link, a junction or a mounted volume, a WSL link:
// IsReparseTagNameSurrogate) stands for another name: it is a link, never entered and
// removed as itself; so is a reparse point without a tag, which says nothing of itself. Every other reparse point is what its attributes say, handled by the
// filter that owns its tag: a cloud folder of OneDrive and its kin, a deduplicated or
// container-layered directory is a directory to be entered and emptied, opened so that its
// filter can bring its content in; such a file is a file. Pure.
#pragma once

#include <cstdint>

namespace kodra::windows {

// The system's values, for callers and tests on any system.
inline constexpr std::uint32_t kAttributeDirectory = 0x10;     // FILE_ATTRIBUTE_DIRECTORY
inline constexpr std::uint32_t kAttributeReparsePoint = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT

enum class EntryType { kFile, kDirectory, kLink };

// `tag` counts only when the attributes hold the reparse point's: a listing reports the tag
// in the field that otherwise holds the size of the extended attributes.
EntryType entry_type(std::uint32_t attributes, std::uint32_t tag);

}  // namespace kodra::windows
