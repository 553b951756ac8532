/*
 * Builds and lists trees below the fixture's scratch directory, turning each relative name into a
 * full path first.
 */
#include "testing/scratch_tree_testing.h"

#include <filesystem>
#include <fstream>

namespace kodra::testing {

namespace fs = std::filesystem;

void ScratchTreeTest::file(const std::string& relative, const std::string& content) const {
  // The stream does not create directories, so the parents are made before it opens the file.
  fs::create_directories(fs_path(path(relative)).parent_path());
  std::ofstream(fs_path(path(relative)), std::ios::binary) << content;
}

void ScratchTreeTest::dir(const std::string& relative) const {
  fs::create_directories(fs_path(path(relative)));
}

std::set<std::string> ScratchTreeTest::tree(const std::string& relative) const {
  std::set<std::string> entries;
  const fs::path base = fs_path(path(relative));
  // This overload throws, so a missing `relative` raises an exception instead of giving an empty
  // set.
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    entries.insert(utf8_path(fs::relative(entry.path(), base)));
  }
  return entries;
}

}  // namespace kodra::testing
