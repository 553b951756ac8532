#include "testing/scratch_dir_testing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace kodra::testing {

namespace fs = std::filesystem;

namespace {

// KODRA_TEST_TMPDIR first: the Wine runs point it at a memory file system, since Wine
// deletes files with content slowly from a disk (milliseconds each).
std::string temporary_directory() {
  const char* tmpdir = std::getenv("KODRA_TEST_TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  return error ? std::string() : utf8_path(base);
}

}  // namespace

ScratchDir::ScratchDir() : ScratchDir(temporary_directory()) {}

ScratchDir::ScratchDir(const std::string& parent) {
  if (parent.empty()) return;
  const fs::path base = fs_path(parent);
  std::error_code error;
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "kodra-test-" << std::hex << random();
    const fs::path candidate = base / name.str();
    if (!fs::create_directory(candidate, error)) continue;
    // As private as mkdtemp makes it.
    fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
    // "/" throughout: the code under test takes it on every platform, and the tests join
    // names with it.
    path_ = utf8_path(candidate);
    return;
  }
}

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  // What a test closed is opened again, so that the removal can enter every directory and
  // (on Windows, where read-only files resist deletion) remove every file. Links are left
  // alone: their targets may lie outside.
  const fs::path root = fs_path(path_);
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(root, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_symlink(ignored)) continue;
    const fs::perms wanted =
        it->is_directory(ignored) ? fs::perms::owner_all : fs::perms::owner_write;
    fs::permissions(it->path(), wanted, fs::perm_options::add, ignored);
  }
  fs::remove_all(root, ignored);
}

fs::path fs_path(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_path(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::set<std::string> list_files(const std::string& dir) {
  std::set<std::string> files;
  std::error_code error;
  const fs::path base = fs_path(dir);
  for (auto it = fs::recursive_directory_iterator(base, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) files.insert(utf8_path(fs::relative(it->path(), base)));
  }
  return files;
}

std::string read_file(const std::string& path) {
  std::ifstream in(fs_path(path), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace kodra::testing
