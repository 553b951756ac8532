// A fixture for tests of what the file-system units do to a tree: a scratch directory per
// test, files and directories made in it by relative name, and the tree read back.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testing/scratch_dir_testing.h"

namespace kodra::testing {

class ScratchTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }

  std::string path(const std::string& relative) const { return scratch_.path(relative); }
  // A file at `relative`, with every missing directory above it.
  void file(const std::string& relative, const std::string& content = "x") const;
  void dir(const std::string& relative) const;
  // Every path below `relative`, links not followed, relative to it and "/"-separated.
  std::set<std::string> tree(const std::string& relative) const;

  ScratchDir scratch_;
  const std::string root_ = scratch_.path();
};

}  // namespace kodra::testing
