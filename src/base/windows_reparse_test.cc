/*
 * Checks `entry_type` against a table of attributes and tags, with the expected type written out
 * in each row. The rows take both sides of its decisions: tags with and without the name surrogate
 * bit, on directories and on files, a reparse point whose tag is 0, and tags to be ignored because
 * the reparse attribute is absent. No file system is touched, so the rows do not depend on one
 * another or on their order.
 */
#include "base/windows_reparse.h"

#include <gtest/gtest.h>

namespace kodra::windows {
namespace {

// The bit that decides is 0x20000000: 0xA000000C holds it, so that row is a link even with the
// directory attribute, while 0x9000001A does not, so there the directory attribute alone chooses
// between directory and file.
TEST(WindowsReparseTest, OnlyNameSurrogatesAreLinks) {
  constexpr std::uint32_t kDir = kAttributeDirectory;
  constexpr std::uint32_t kReparse = kAttributeReparsePoint;
  // Shares no bit with the directory or reparse attributes, so `entry_type` falls through to a
  // file.
  constexpr std::uint32_t kNormal = 0x80;  // FILE_ATTRIBUTE_NORMAL
  const struct {
    const char* what;
    std::uint32_t attributes, tag;
    EntryType expected;
  } cases[] = {
      {"plain directory", kDir, 0, EntryType::kDirectory},
      {"plain file", kNormal, 0, EntryType::kFile},
      {"symbolic link to a directory", kDir | kReparse, 0xA000000C, EntryType::kLink},
      {"symbolic link to a file", kReparse, 0xA000000C, EntryType::kLink},
      {"junction or mounted volume", kDir | kReparse, 0xA0000003, EntryType::kLink},
      {"WSL symbolic link", kReparse, 0xA000001D, EntryType::kLink},
      {"container link", kDir | kReparse, 0xA0000027, EntryType::kLink},
      {"unknown name surrogate", kDir | kReparse, 0xA000BEEF, EntryType::kLink},
      {"cloud folder", kDir | kReparse, 0x9000001A, EntryType::kDirectory},
      {"cloud folder, provider 1", kDir | kReparse, 0x9000101A, EntryType::kDirectory},
      {"cloud folder, provider F", kDir | kReparse, 0x9000F01A, EntryType::kDirectory},
      {"cloud file", kReparse | 0x400000 /* RECALL_ON_DATA_ACCESS */, 0x9000001A,
       EntryType::kFile},
      {"OneDrive folder of old", kDir | kReparse, 0x80000021, EntryType::kDirectory},
      {"projected file system folder", kDir | kReparse, 0x9000001C, EntryType::kDirectory},
      {"app execution alias", kReparse, 0x8000001B, EntryType::kFile},
      {"container isolation folder", kDir | kReparse, 0x80000018, EntryType::kDirectory},
      {"container isolation folder 1", kDir | kReparse, 0x90001018, EntryType::kDirectory},
      {"deduplicated file", kReparse, 0x80000013, EntryType::kFile},
      {"deduplicated directory", kDir | kReparse, 0x80000013, EntryType::kDirectory},
      {"Unix socket", kReparse, 0x80000023, EntryType::kFile},
      {"unknown tag on a directory", kDir | kReparse, 0x0000BEEF, EntryType::kDirectory},
      // Wine lists a Linux symbolic link so; no tag of Windows is 0.
      {"reparse point without a tag", kDir | kReparse, 0, EntryType::kLink},
      {"unknown tag on a file", kReparse, 0x8000BEEF, EntryType::kFile},
      // Without the reparse attribute, the listing's field is the extended attributes' size.
      {"directory with extended attributes", kDir, 0x20000000, EntryType::kDirectory},
      {"file with extended attributes", kNormal, 0xA000000C, EntryType::kFile},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row by its
  // `what`.
  for (const auto& c : cases) {
    EXPECT_EQ(entry_type(c.attributes, c.tag), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kodra::windows
