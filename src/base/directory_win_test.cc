// The Windows file-system twin's own rules: "\" separates as "/" does, names compare without
// regard to case, read-only entries go like others, paths longer than MAX_PATH work, names
// outside the ANSI code page and outside UTF-16's pairs come back as they went in, ".." is
// taken off by the path's text, and the lock is the directory's wherever it is named from.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "base/directory.h"
#include "base/win32.h"
#include "testing/error_testing.h"
#include "testing/scratch_tree_testing.h"
#include "testing/wine_testing.h"

namespace kodra {
namespace {

namespace fs = std::filesystem;

using testing::error_of;
using testing::read_file;
using DirectoryWinTest = testing::ScratchTreeTest;

// Every name in the directory, in the order listed.
std::set<std::string> names_in(Directory& dir) {
  std::set<std::string> names;
  dir.rewind();
  for (;;) {
    Result<std::optional<DirEntry>> entry = dir.next();
    EXPECT_TRUE(entry);
    if (!entry || !*entry) return names;
    names.insert((*entry)->name);
  }
}

DWORD attributes_of(const std::string& path) {
  return GetFileAttributesW(win32::wide(path).c_str());
}

TEST_F(DirectoryWinTest, BackslashesSeparateAsSlashesDo) {
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  ASSERT_TRUE(dir->make_directories("a\\b\\\\c\\"));
  ASSERT_TRUE(dir->write_file("a\\b/c\\f", WriteMode::kTruncate, "x"));
  EXPECT_EQ(read_file(path("a/b/c/f")), "x");
  ASSERT_TRUE(create_directories(root_ + "\\d\\e"));
  EXPECT_TRUE(fs::is_directory(testing::fs_path(path("d/e"))));
  Result<Directory> inner = Directory::open(root_ + "\\a\\b");
  ASSERT_TRUE(inner);
  EXPECT_EQ(names_in(*inner), std::set<std::string>{"c"});
}

// As the Win32 calls compare names: a name in other letter case is the same entry.
TEST_F(DirectoryWinTest, NamesCompareWithoutRegardToCase) {
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  ASSERT_TRUE(dir->write_file("Name.txt", WriteMode::kTruncate, "one"));
  ASSERT_TRUE(dir->write_file("NAME.TXT", WriteMode::kAppend, "+two"));
  EXPECT_EQ(names_in(*dir), std::set<std::string>{"Name.txt"});
  EXPECT_EQ(read_file(path("Name.txt")), "one+two");
  ASSERT_TRUE(dir->make_directories("Sub"));
  Result<std::optional<Directory>> child = dir->open_child("sUB");
  ASSERT_TRUE(child && *child);
  Result<bool> is_dir = dir->is_directory("SUB");
  ASSERT_TRUE(is_dir);
  EXPECT_TRUE(*is_dir);
  EXPECT_TRUE(dir->remove_file("name.txt"));
  child->reset();
  EXPECT_TRUE(dir->remove_directory("sub"));
  EXPECT_TRUE(names_in(*dir).empty());
}

TEST_F(DirectoryWinTest, ReadOnlyEntriesAreRemovedLikeOthers) {
  file("locked.txt");
  dir("locked-dir");
  for (const char* name : {"locked.txt", "locked-dir"}) {
    const DWORD attributes = attributes_of(path(name));
    ASSERT_TRUE(
        SetFileAttributesW(win32::wide(path(name)).c_str(), attributes | FILE_ATTRIBUTE_READONLY));
  }
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  EXPECT_EQ(error_of(dir->remove_file("locked.txt")), "success");
  EXPECT_EQ(error_of(dir->remove_directory("locked-dir")), "success");
  EXPECT_TRUE(names_in(*dir).empty());
}

// A read-only file that cannot go (another program holds it open without letting others
// delete it) stays as it was, read-only included.
TEST_F(DirectoryWinTest, AFailedRemovalLeavesTheEntryAsItWas) {
  file("held.txt", "kept");
  ASSERT_TRUE(SetFileAttributesW(win32::wide(path("held.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
  const win32::UniqueHandle holder(CreateFileW(win32::wide(path("held.txt")).c_str(), GENERIC_READ,
                                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                               nullptr));
  ASSERT_TRUE(holder.valid());
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  EXPECT_EQ(error_of(dir->remove_file("held.txt")),
            Error::from_system_error(ERROR_SHARING_VIOLATION).to_string());
  EXPECT_NE(attributes_of(path("held.txt")) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(names_in(*dir), std::set<std::string>{"held.txt"});
}

// Deeper than MAX_PATH (260 UTF-16 units) from the root, both through open directories and
// through whole paths.
TEST_F(DirectoryWinTest, PathsLongerThanMaxPathWork) {
  std::string relative;
  for (int i = 0; i < 12; ++i) relative += std::string(30, static_cast<char>('a' + i)) + "/";
  const std::string deep = root_ + "/" + relative;
  ASSERT_GT(deep.size(), static_cast<std::size_t>(MAX_PATH));
  Result<Directory> top = Directory::open(root_);
  ASSERT_TRUE(top);
  Result<Directory> made = top->make_directories(relative);
  ASSERT_TRUE(made);
  ASSERT_TRUE(made->write_file("f", WriteMode::kTruncate, "deep"));
  EXPECT_TRUE(path_exists(deep + "f"));
  EXPECT_TRUE(create_directories(deep + "more/still"));
  Result<Directory> opened = Directory::open(deep + "more");
  ASSERT_TRUE(opened);
  EXPECT_EQ(names_in(*opened), std::set<std::string>{"still"});
  if (testing::under_wine()) {
    GTEST_SKIP() << "Wine's GetFinalPathNameByHandleW answers no path longer than MAX_PATH";
  }
  Result<std::string> resolved = resolve_path(deep + "more/still/..");
  ASSERT_TRUE(resolved) << error_of(resolved);
  EXPECT_FALSE(resolved->starts_with("\\\\?\\")) << *resolved;
  EXPECT_TRUE(resolved->ends_with("\\" + std::string(30, 'l') + "\\more")) << *resolved;
}

// Names beyond the ANSI code page, and one that holds half of a UTF-16 pair (which Windows
// allows, and UTF-8 cannot say), are listed as names that reach the same entry again.
TEST_F(DirectoryWinTest, EveryNameReadFromTheSystemCanBeHandedBack) {
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  const std::string unicode = "\xC3\xBCn\xC3\xAF \xE2\x82\xAC \xF0\x9F\x98\x80.txt";
  ASSERT_TRUE(dir->write_file(unicode, WriteMode::kTruncate, "u"));
  const std::wstring lone = win32::wide(root_) + L"\\half\xD800.txt";
  const win32::UniqueHandle made(
      CreateFileW(lone.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  const bool lone_made = made.valid();
  std::set<std::string> names = names_in(*dir);
  ASSERT_TRUE(names.contains(unicode));
  for (const std::string& name : names) {
    EXPECT_EQ(error_of(dir->remove_file(name)), "success") << name;
  }
  EXPECT_TRUE(names_in(*dir).empty());
  EXPECT_EQ(names.size(), lone_made ? 2u : 1u);
  if (!lone_made) GTEST_SKIP() << "this file system keeps no unpaired surrogates in names";
}

// The path's text is made absolute and normalized first, as the Win32 calls do: ".." takes
// off the component before it whether or not that exists.
TEST_F(DirectoryWinTest, DotDotIsTakenOffByThePathsText) {
  dir("a");
  Result<std::string> direct = resolve_path(path("a"));
  Result<std::string> through_missing = resolve_path(path("missing/../a"));
  ASSERT_TRUE(direct && through_missing);
  EXPECT_EQ(*through_missing, *direct);
  EXPECT_FALSE(direct->starts_with("\\\\?\\")) << *direct;
  EXPECT_EQ(direct->find('/'), std::string::npos) << *direct;
}

TEST_F(DirectoryWinTest, CurrentDirectoryAndMountsOfTheSameVolume) {
  Result<std::string> current = current_directory();
  ASSERT_TRUE(current);
  EXPECT_EQ(*current, win32::narrow(fs::current_path().wstring()));
  dir("child");
  Result<Directory> parent = Directory::open(root_);
  ASSERT_TRUE(parent);
  Result<std::optional<Directory>> child = parent->open_child("child");
  ASSERT_TRUE(child && *child);
  Result<bool> mounted = (*child)->is_mount_below(*parent);
  ASSERT_TRUE(mounted);
  EXPECT_FALSE(*mounted);
  EXPECT_EQ(mount_point_error().to_string(), Error::from_system_error(ERROR_BUSY).to_string());
}

// The lock belongs to the directory, not to the name it was opened by; another directory's
// lock is another lock.
TEST_F(DirectoryWinTest, TheLockIsTheDirectorysWhateverItsName) {
  dir("Target");
  dir("other");
  std::optional<Directory> holder(*Directory::open(path("Target")));
  ASSERT_TRUE(holder->lock_exclusive());
  std::atomic<bool> released{false};
  std::atomic<bool> entered_while_held{false};
  std::thread second([&] {
    Result<Directory> other = Directory::open(root_ + "\\TARGET\\.");
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->lock_exclusive());
    entered_while_held = !released.load();
  });
  std::thread sibling([&] {
    Result<Directory> other = Directory::open(path("other"));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->lock_exclusive());
  });
  sibling.join();  // not held up by the lock on Target
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  released = true;
  holder.reset();
  second.join();
  EXPECT_FALSE(entered_while_held.load());
}

}  // namespace
}  // namespace kodra
