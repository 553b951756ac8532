/*
 * Exercises Directory and the free path functions on real files in a scratch directory, checking
 * both the returned result and what is then on disk. The DirOpsTest cases cover listing, opening,
 * removing, locking and resolving; the DirectoryWriteTest cases cover make_directories and
 * write_file, including files and links that stand in the way. Several calls answer in two layers:
 * the outer Result says whether the system call worked, the inner optional whether there was
 * anything to return. Both are therefore checked in that order before the value is used. Expected
 * failures are compared as text, through error_of and reason.
 */
#include "base/directory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/error_testing.h"
#include "testing/links_testing.h"
#include "testing/scratch_dir_testing.h"
#include "testing/system_reasons_testing.h"

namespace kodra {
namespace {

namespace fs = std::filesystem;

using testing::error_of;
using testing::LinkTo;
using testing::list_files;
using testing::make_symlink;
using testing::read_file;
using testing::reason;
using testing::Refusal;
using testing::ScratchDir;

class DirOpsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test goes on to build paths
  // from an empty scratch path.
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
  std::string path(const std::string& relative) const { return scratch_.path(relative); }

  ScratchDir scratch_;
  // Initialized from scratch_, so it has to stay declared after it: members are initialized in
  // declaration order.
  const std::string root_ = scratch_.path();
};

TEST_F(DirOpsTest, ListingLeavesOutDotEntriesAndReportsKinds) {
  fs::create_directory(path("d"));
  std::ofstream(path("f")) << "x";
  std::set<std::string> expected = {"d", "f"};
  // A link to a directory is listed, and is no directory itself.
  if (make_symlink("d", path("l"), LinkTo::kDirectory)) expected.insert("l");
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  std::set<std::string> names;
  while (true) {
    Result<std::optional<DirEntry>> entry = dir->next();
    ASSERT_TRUE(entry);
    if (!*entry) break;
    names.insert((*entry)->name);
    Result<bool> is_dir = dir->is_directory((*entry)->name);
    ASSERT_TRUE(is_dir);
    EXPECT_EQ(*is_dir, (*entry)->name == "d") << (*entry)->name;
    // kUnknown claims nothing, so there is nothing to compare. Any other kind has to agree with
    // is_directory; for the link "l" both must say that it is no directory.
    if ((*entry)->kind != EntryKind::kUnknown) {
      EXPECT_EQ((*entry)->kind == EntryKind::kDirectory, *is_dir) << (*entry)->name;
    }
  }
  EXPECT_EQ(names, expected);
  // Past the end it stays at the end.
  Result<std::optional<DirEntry>> again = dir->next();
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
}

TEST_F(DirOpsTest, OpenChildOpensADirectoryOnly) {
  fs::create_directory(path("elsewhere"));
  std::ofstream(path("file")) << "x";
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  // A file under that name is a successful call with an empty optional, while a name that does not
  // exist, further down, is an error. A caller can thus tell "not a directory" from "gone".
  Result<std::optional<Directory>> file = dir->open_child("file");
  ASSERT_TRUE(file);
  EXPECT_FALSE(*file);
  Result<std::optional<Directory>> real = dir->open_child("elsewhere");
  ASSERT_TRUE(real);
  EXPECT_TRUE(*real);
  Result<std::optional<Directory>> missing = dir->open_child("missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_string(), reason(Refusal::kNotFound));
}

// A directory that was listed and then replaced by a link must not be entered.
TEST_F(DirOpsTest, OpenChildNeverFollowsALink) {
  fs::create_directory(path("elsewhere"));
  SYMLINK_OR_SKIP(path("elsewhere"), path("was-dir"), LinkTo::kDirectory);
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  Result<std::optional<Directory>> child = dir->open_child("was-dir");
  ASSERT_TRUE(child);
  EXPECT_FALSE(*child);
}

TEST_F(DirOpsTest, RemoveByName) {
  fs::create_directories(path("full/x"));
  fs::create_directory(path("empty"));
  std::ofstream(path("file")) << "x";
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  // The refusals come first, while their targets still exist. "full" holds "x", so it must
  // survive, which the last check confirms.
  EXPECT_EQ(error_of(dir->remove_directory("full")), reason(Refusal::kNotEmpty));
  EXPECT_EQ(error_of(dir->remove_file("empty")), reason(Refusal::kIsADirectory));
  EXPECT_EQ(error_of(dir->remove_file("missing")), reason(Refusal::kNotFound));
  EXPECT_TRUE(dir->remove_directory("empty"));
  EXPECT_TRUE(dir->remove_file("file"));
  EXPECT_FALSE(fs::exists(path("empty")));
  EXPECT_FALSE(fs::exists(path("file")));
  EXPECT_TRUE(fs::is_directory(path("full/x")));
}

TEST_F(DirOpsTest, CreateDirectories) {
  EXPECT_TRUE(create_directories(path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(path("a/b/c")));
  EXPECT_TRUE(create_directories(path("a/b/c")));    // already there
  EXPECT_TRUE(create_directories(path("a//b/d/")));  // doubled and trailing separators
  EXPECT_TRUE(fs::is_directory(path("a/b/d")));
  EXPECT_TRUE(create_directories(path("a/b/../e")));  // ".." leaves what exists
  EXPECT_TRUE(fs::is_directory(path("a/e")));
  std::ofstream(path("file")) << "x";
  // The same file gives two different reasons: one when it blocks the way to a further component,
  // another when it is itself the last component asked for.
  EXPECT_EQ(error_of(create_directories(path("file/sub"))), reason(Refusal::kFileOnThePath));
  EXPECT_EQ(error_of(create_directories(path("file"))), reason(Refusal::kExists));
}

TEST_F(DirOpsTest, OpenExistingTellsAbsentFromUnusable) {
  std::ofstream(path("file")) << "x";
  Result<std::optional<Directory>> missing = Directory::open_existing(path("missing"));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
  // A directory missing earlier in the path counts as absent too, not as an error.
  Result<std::optional<Directory>> below_missing = Directory::open_existing(path("missing/below"));
  ASSERT_TRUE(below_missing);
  EXPECT_FALSE(*below_missing);
  EXPECT_EQ(error_of(Directory::open_existing(path("file"))), reason(Refusal::kNotADirectory));
  EXPECT_EQ(error_of(Directory::open(path("file"))), reason(Refusal::kNotADirectory));
}

TEST_F(DirOpsTest, OpeningFollowsALinkAsTheLastComponentOnlyWhenAllowed) {
  fs::create_directory(path("real"));
  SYMLINK_OR_SKIP(path("real"), path("link"), LinkTo::kDirectory);
  EXPECT_TRUE(Directory::open(path("link")));
  Result<std::optional<Directory>> existing = Directory::open_existing(path("link"));
  ASSERT_TRUE(existing);
  EXPECT_TRUE(*existing);
  EXPECT_EQ(error_of(Directory::open(path("link"), FinalLink::kRefuse)),
            reason(Refusal::kLinkRefused));
  // Here the last component is ".", so the link stands in the middle of the path, where kRefuse
  // does not apply and it is followed.
  EXPECT_TRUE(Directory::open(path("link/."), FinalLink::kRefuse));
}

TEST_F(DirOpsTest, RewindListsFromTheStartAgain) {
  std::ofstream(path("only")) << "x";
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  // The first pass runs to the end of the listing, so the second finds "only" again just because
  // rewind was called in between.
  for (int pass = 0; pass < 2; ++pass) {
    Result<std::optional<DirEntry>> first = dir->next();
    ASSERT_TRUE(first && *first) << pass;
    EXPECT_EQ((*first)->name, "only");
    Result<std::optional<DirEntry>> end = dir->next();
    ASSERT_TRUE(end);
    EXPECT_FALSE(*end);
    dir->rewind();
  }
}

// More entries, with longer names, than one read of the listing returns.
TEST_F(DirOpsTest, AListingOfManyEntriesHasEachOnceAndRewinds) {
  Result<Directory> dir = Directory::open(root_);
  ASSERT_TRUE(dir);
  std::set<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    // The 300 names are 202 to 204 characters long, 61,090 in all. At two bytes a character, as
    // Windows lists them, that is 122,180 bytes of names alone, against a batch of 65,536.
    std::string name = std::to_string(i) + "-" + std::string(200, 'n');
    ASSERT_TRUE(dir->write_file(name, WriteMode::kTruncate, ""));
    expected.insert(name);
  }
  for (int pass = 0; pass < 2; ++pass) {
    // A multiset keeps duplicates: an entry listed twice would make the size 301 instead of 300,
    // which the set comparison below alone would not notice.
    std::multiset<std::string> listed;
    for (;;) {
      Result<std::optional<DirEntry>> entry = dir->next();
      ASSERT_TRUE(entry);
      if (!*entry) break;
      listed.insert((*entry)->name);
    }
    EXPECT_EQ(listed.size(), expected.size()) << pass;
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected) << pass;
    dir->rewind();
  }
}

TEST_F(DirOpsTest, TheLockWaitsUntilTheHolderClosesTheDirectory) {
  // Held in an optional so that reset() can close the directory, and with it let go of the lock,
  // in the middle of the test.
  std::optional<Directory> holder(*Directory::open(root_));
  ASSERT_TRUE(holder->lock_exclusive());
  std::atomic<bool> released{false};
  std::atomic<bool> entered_while_held{false};
  // The rival needs a thread of its own: on Windows the lock is a mutex owned by a thread, and the
  // thread that already holds it would get it again without waiting.
  std::thread second([&] {
    Result<Directory> other = Directory::open(root_);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->lock_exclusive());
    entered_while_held = !released.load();
  });
  // Gives the second thread time to reach the lock. Should it start later than this, the test
  // still passes but has not seen it wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Set before the lock is let go. The other way round, the second thread could enter rightly and
  // still read false. The reset must also precede the join, or both threads would wait for good.
  released = true;
  holder.reset();
  second.join();
  EXPECT_FALSE(entered_while_held.load());
}

TEST_F(DirOpsTest, ResolvePath) {
  fs::create_directories(path("a/b"));
  Result<std::string> resolved = resolve_path(path("a/b/../b/."));
  ASSERT_TRUE(resolved);
  // Compared with the canonical path rather than the scratch path as spelled, since the scratch
  // directory may itself be reached through a link.
  EXPECT_EQ(*resolved, fs::canonical(path("a/b")).string());
}

// Opens a directory for tests that need a plain Directory. It uses EXPECT_TRUE because ASSERT_TRUE
// works only in functions that return void, and moves the value out because a Directory cannot be
// copied.
Directory open_dir(const std::string& path) {
  Result<Directory> dir = Directory::open(path);
  EXPECT_TRUE(dir) << path;
  return std::move(*dir);
}

TEST(DirectoryWriteTest, CreatesDirectoriesWithTheirAncestors) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(dir.make_directories("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch.path() + "/a/b/c"));
  // All of these exist by now, so repeating them must succeed. "" and "." name no component, and
  // give the starting directory itself.
  for (const char* relative : {"a/b/c", "a/b/", "a//b/./c", "", "."}) {
    Result<Directory> made = dir.make_directories(relative);
    EXPECT_TRUE(made) << relative;
  }
  // What comes back is the last directory, open.
  Result<Directory> deepest = dir.make_directories("a/b/c");
  ASSERT_TRUE(deepest);
  ASSERT_TRUE(deepest->write_file("here", WriteMode::kTruncate, "x"));
  EXPECT_EQ(read_file(scratch.path() + "/a/b/c/here"), "x");
}

// Nothing is created or written where a file is in the way.
TEST(DirectoryWriteTest, FilesInTheWayFailWithTheSystemReason) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(dir.write_file("file", WriteMode::kTruncate, "x"));
  const std::string not_a_directory = reason(Refusal::kNotADirectory);
  EXPECT_EQ(error_of(dir.make_directories("file")), not_a_directory);
  EXPECT_EQ(error_of(dir.make_directories("file/sub")), not_a_directory);
  EXPECT_EQ(error_of(dir.write_file("file/below", WriteMode::kTruncate, "ours")), not_a_directory);
  // The file in the way keeps its content: none of the refused calls emptied or replaced it.
  EXPECT_EQ(read_file(scratch.path() + "/file"), "x");
}

// Nothing is created or written through a link, neither one planted where a directory
// belongs nor one where a file is written: a link swapped in during a render cannot lead
// the writes outside the project.
TEST(DirectoryWriteTest, LinksInTheWayFailWithTheSystemReason) {
  ScratchDir scratch;
  ScratchDir outside;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(open_dir(outside.path()).write_file("victim", WriteMode::kTruncate, "theirs"));
  SYMLINK_OR_SKIP(outside.path(), scratch.path() + "/link", LinkTo::kDirectory);
  SYMLINK_OR_SKIP(outside.path() + "/victim", scratch.path() + "/file-link");
  const std::string not_a_directory = reason(Refusal::kNotADirectory);
  const std::string a_link = reason(Refusal::kLinkInTheWay);
  auto made = [&](std::string_view relative) { return error_of(dir.make_directories(relative)); };
  // Refused although the link leads to a real directory: make_directories does not accept a link
  // as an existing directory, be it the last component or one on the way.
  EXPECT_EQ(made("link"), not_a_directory);
  EXPECT_EQ(made("link/sub"), not_a_directory);
  // A link in the file's own place has a reason of its own; a link in place of a directory on the
  // way, as in "link/victim", fails as no directory.
  EXPECT_EQ(error_of(dir.write_file("file-link", WriteMode::kTruncate, "ours")), a_link);
  EXPECT_EQ(error_of(dir.write_file("file-link", WriteMode::kAppend, "ours")), a_link);
  EXPECT_EQ(error_of(dir.write_file("link/victim", WriteMode::kTruncate, "ours")), not_a_directory);
  EXPECT_EQ(read_file(outside.path() + "/victim"), "theirs");
  // Catches a new file created outside, which the check of the victim's content would miss.
  EXPECT_EQ(list_files(outside.path()), std::set<std::string>{"victim"});
}

TEST(DirectoryWriteTest, WriteReplacesAndAppendKeeps) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  const std::string path = scratch.path() + "/f";
  ASSERT_TRUE(dir.write_file("f", WriteMode::kTruncate, "a longer first content"));
  // Shorter than what it replaces on purpose: without truncation the file would read "shortger
  // first content".
  ASSERT_TRUE(dir.write_file("f", WriteMode::kTruncate, "short"));
  EXPECT_EQ(read_file(path), "short");
  ASSERT_TRUE(dir.write_file("f", WriteMode::kAppend, "+more"));
  EXPECT_EQ(read_file(path), "short+more");

  // Appending creates a file that is missing.
  ASSERT_TRUE(dir.write_file("appended", WriteMode::kAppend, "new"));
  EXPECT_EQ(read_file(scratch.path() + "/appended"), "new");
  ASSERT_TRUE(dir.write_file("empty", WriteMode::kTruncate, ""));
  EXPECT_TRUE(std::filesystem::exists(scratch.path() + "/empty"));
  // A "/" in the name leads into a directory that exists.
  ASSERT_TRUE(dir.make_directories("sub"));
  ASSERT_TRUE(dir.write_file("sub/inner", WriteMode::kTruncate, "in"));
  // "." and the doubled separator are skipped, so this appends to the same file as the line above
  // wrote.
  ASSERT_TRUE(dir.write_file("./sub//inner", WriteMode::kAppend, "+"));
  EXPECT_EQ(read_file(scratch.path() + "/sub/inner"), "in+");
  // Bytes are written as they are: no line ending is translated.
  ASSERT_TRUE(dir.write_file("bytes", WriteMode::kTruncate, std::string("a\r\nb\nc\0d\x1a", 9)));
  // The length 9 is given because the bytes contain a NUL, at which a string built from the
  // literal alone would end after 6.
  EXPECT_EQ(read_file(scratch.path() + "/bytes"), std::string("a\r\nb\nc\0d\x1a", 9));
}

TEST(DirectoryWriteTest, FileErrorsGiveTheSystemReasonWithoutThePath) {
  ScratchDir scratch;
  const Directory dir = open_dir(scratch.path());
  ASSERT_TRUE(dir.make_directories("sub"));
  // Unlike make_directories, write_file creates no directories on the way to the file.
  EXPECT_EQ(error_of(dir.write_file("missing/f", WriteMode::kTruncate, "x")),
            reason(Refusal::kNotFound));
  EXPECT_EQ(error_of(dir.write_file("sub", WriteMode::kAppend, "x")),
            reason(Refusal::kIsADirectory));
}

}  // namespace
}  // namespace kodra
