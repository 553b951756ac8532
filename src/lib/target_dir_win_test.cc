// Preparing a target on Windows: read-only entries are emptied like others, and below a
// file Windows says only that the path is not found, so the examination finds nothing there
// and the preparation fails without making anything.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "base/win32.h"
#include "lib/target_dir.h"
#include "testing/error_testing.h"
#include "testing/scratch_tree_testing.h"
#include "testing/target_dir_testing.h"

namespace kodra {
namespace {

using testing::examined_state;
using testing::prepared;
using TargetDirTest = testing::ScratchTreeTest;

void make_read_only(const std::string& path) {
  const std::wstring wide = win32::wide(path);
  ASSERT_TRUE(
      SetFileAttributesW(wide.c_str(), GetFileAttributesW(wide.c_str()) | FILE_ATTRIBUTE_READONLY));
}

TEST_F(TargetDirTest, ClearRemovesReadOnlyEntriesAndKeepsGit) {
  file("t/.git/config");
  file("t/top.txt");
  file("t/deep/er/file.txt");
  for (const char* entry : {"t/top.txt", "t/deep/er/file.txt", "t/deep/er", "t/deep"}) {
    make_read_only(path(entry));
  }
  EXPECT_EQ(testing::error_of(clear_directory(path("t"))), "success");
  EXPECT_EQ(tree("t"), (std::set<std::string>{".git", ".git/config"}));
}

TEST_F(TargetDirTest, BelowAFileNothingIsFoundAndNothingMade) {
  file("plain");
  EXPECT_EQ(examined_state(path("plain/below")), "absent");
  EXPECT_EQ(prepared(path("plain/below"), false),
            Error::from_system_error(ERROR_PATH_NOT_FOUND).to_string());
  EXPECT_EQ(tree(""), std::set<std::string>{"plain"});
}

}  // namespace
}  // namespace kodra
