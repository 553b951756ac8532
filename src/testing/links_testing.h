// Symbolic links for the fixtures of file-system tests. Not every system lets a test make
// one: Windows wants developer mode or the right to, and Wine answers that it made one
// without doing so. A test that needs links skips there (SYMLINK_OR_SKIP), naming why.
#pragma once

#include <string>

namespace kodra::testing {

enum class LinkTo { kFile, kDirectory };

// Makes `link` a symbolic link to `target` (a directory link on Windows with kDirectory);
// false when the system made none.
bool make_symlink(const std::string& target, const std::string& link, LinkTo kind = LinkTo::kFile);

// Whether `path` itself is a symbolic link (on Windows any reparse point).
bool is_symlink(const std::string& path);

}  // namespace kodra::testing

// In a test body: makes the link or ends the test as skipped.
#define SYMLINK_OR_SKIP(...)                        \
  if (!::kodra::testing::make_symlink(__VA_ARGS__)) \
  GTEST_SKIP() << "this system makes no symbolic links for us"
