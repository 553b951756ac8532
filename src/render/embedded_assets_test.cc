/*
 * Checks the embedded store on two trees: a small fixture whose paths and contents are spelled out
 * here, and the real templates. The fixture tests cover listing order, lookup order, exact
 * matching and inflating once per entry, which they measure as the growth of
 * testing::inflate_count within a test, so counts left by other tests do not matter. Two of the
 * template tests read the directory under KODRA_SOURCE_DIR while they run, so they need the source
 * tree at hand. A death test covers a stream that does not inflate.
 */
#include "render/embedded_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "render/manifest.h"
#include "render/raw_inflate.h"
#include "template/template.h"
#include "testing/embedded_assets_testing.h"

// Declared at global scope, as template_store is, so the definition has to stand outside the
// namespace too. The lists below pin its paths.
const kodra::EmbeddedAssets& fixture_store_order();

namespace kodra {
namespace {

// Collects what iter() yields, in its order, as strings that compare directly with the lists
// below.
std::vector<std::string> listed(const EmbeddedAssets& store) {
  std::vector<std::string> paths;
  for (std::string_view path : store.iter()) paths.emplace_back(path);
  return paths;
}

// The fixture's names put "-", ".", "/" and "0" side by side, files next to directories of
// the same stem, and "%", "{", "_", capitals and spaces among ordinary names, so that a
// walk that sorts whole paths or puts files before directories lists them differently.
const std::vector<std::string> kListingOrder = {
    "%(v1)%k.lte", "B",         "_u",      "a/x",   "a-b/y",          "a.c",
    "a0",          "ab/z",      "b",       "d/e/f", "d/e-g",          "d/e.txt",
    "dup/one",     "dup/three", "dup/two", "empty", "with space.txt", "{% x %}.txt",
};
// The same paths as kListingOrder, sorted as whole strings. The bytes "-", ".", "/" and "0" are
// 0x2D to 0x30, which gives "a-b/y", "a.c", "a/x", "a0"; the listing compares the name "a" with
// "a-b" first and so starts with "a/x". A path added to the fixture belongs in both lists.
const std::vector<std::string> kLookupOrder = {
    "%(v1)%k.lte",
    "B",
    "_u",
    "a-b/y",
    "a.c",
    "a/x",
    "a0",
    "ab/z",
    "b",
    "d/e-g",
    "d/e.txt",
    "d/e/f",
    "dup/one",
    "dup/three",
    "dup/two",
    "empty",
    "with space.txt",
    "{% x %}.txt",
};

TEST(EmbeddedAssetsTest, ListsDepthFirstWithEachDirectoryInByteOrder) {
  EXPECT_EQ(listed(fixture_store_order()), kListingOrder);
  // An entry that the listing leaves out would not show in the comparison above, but it changes
  // this count.
  EXPECT_EQ(testing::entries_of(fixture_store_order()).size(), kListingOrder.size());
}

// The binary search in get() depends on this order: an entry out of place could be missed although
// the table holds it.
TEST(EmbeddedAssetsTest, TableIsSortedByWholePath) {
  std::vector<std::string> table;
  for (const EmbeddedEntry& entry : testing::entries_of(fixture_store_order()))
    table.emplace_back(entry.path);
  EXPECT_EQ(table, kLookupOrder);
}

TEST(EmbeddedAssetsTest, FindsEveryFileWithItsBytes) {
  const EmbeddedAssets& store = fixture_store_order();
  for (const std::string& path : kListingOrder) {
    SCOPED_TRACE(path);
    std::optional<EmbeddedFile> file = store.get(path);
    ASSERT_TRUE(file.has_value());
    // A fixture file holds its own path and a newline, so bytes taken from a wrong entry show up.
    // The exceptions are the two files with equal content and the empty one.
    std::string expected = path + "\n";
    if (path == "dup/one" || path == "dup/two") expected = "same\n";
    // An empty file is still found: a value with no bytes, where a miss gives no value.
    if (path == "empty") expected = "";
    EXPECT_EQ(file->bytes(), expected);
  }
}

TEST(EmbeddedAssetsTest, ReadsBackslashesAsSlashes) {
  const EmbeddedAssets& store = fixture_store_order();
  for (std::string_view path : {"d\\e\\f", "d/e\\f", "a-b\\y"}) {
    SCOPED_TRACE(path);
    std::string slashed(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::optional<EmbeddedFile> file = store.get(path);
    ASSERT_TRUE(file.has_value());
    // Equal addresses, not just equal bytes, show that both spellings reach the same cell.
    EXPECT_EQ(file->bytes().data(), store.get(slashed)->bytes().data());
  }
}

TEST(EmbeddedAssetsTest, FindsOnlyWholeFilePathsExactly) {
  const EmbeddedAssets& store = fixture_store_order();
  // Near misses: directories with and without a final slash, other capitals, extra spaces or
  // slashes, a missing suffix. Turning backslashes into slashes is the one change get() makes to a
  // path, so "d\e" becomes the directory "d/e", which has no entry. The explicit length 4 keeps
  // the NUL byte in the key, which a plain literal would cut off.
  for (std::string_view path : std::initializer_list<std::string_view>{
           "",           "a",       "a/",
           "a-b",        "a-b/",    "d/e",
           "d/e/",       "d\\e",    "/a/x",
           "./a/x",      "A/x",     "a/X",
           "a/x/",       "a/x ",    " a/x",
           "a//x",       "%(v1)%k", "dup/one\n",
           "with space", "{% x %}", std::string_view("a/x\0", 4),
           "zzz"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(store.get(path).has_value());
  }
  // Names that differ only in case are different files.
  EXPECT_EQ(store.get("B")->bytes(), "B\n");
  EXPECT_EQ(store.get("b")->bytes(), "b\n");
}

// Finds an entry by a linear walk, without get(), so nothing is inflated. An unknown path is
// reported as a failure and yields the first entry, which keeps the reference valid but needs a
// table that is not empty.
const EmbeddedEntry& entry_of(const EmbeddedAssets& store, std::string_view path) {
  for (const EmbeddedEntry& entry : testing::entries_of(store)) {
    if (entry.path == path) return entry;
  }
  ADD_FAILURE() << "no entry " << path;
  return testing::entries_of(store).front();
}

TEST(EmbeddedAssetsTest, IdenticalContentsShareOneStreamButNotOneCell) {
  const EmbeddedAssets& store = fixture_store_order();
  // "dup/one" and "dup/two" both hold "same" and a newline; "dup/three" holds its own path.
  EXPECT_EQ(entry_of(store, "dup/one").stream, entry_of(store, "dup/two").stream);
  EXPECT_NE(entry_of(store, "dup/one").stream, entry_of(store, "dup/three").stream);

  std::string_view one = store.get("dup/one")->bytes();
  std::string_view two = store.get("dup/two")->bytes();
  EXPECT_EQ(one, two);
  // Each path has its own cell, so the equal bytes lie at two addresses.
  EXPECT_NE(one.data(), two.data());
}

TEST(EmbeddedAssetsTest, InflatesEachEntryOnceOnFirstLookup) {
  const std::uint64_t before_load = testing::inflate_count();
  testing::FreshStore fresh(fixture_store_order());
  // Setting up a store must not inflate anything; that waits for the first get().
  EXPECT_EQ(testing::inflate_count(), before_load);

  std::string_view first = fresh.store().get("a/x")->bytes();
  EXPECT_EQ(testing::inflate_count(), before_load + 1);
  std::string_view again = fresh.store().get("a/x")->bytes();
  EXPECT_EQ(testing::inflate_count(), before_load + 1);
  // The second lookup hands out the bytes of the first, at the same address.
  EXPECT_EQ(first.data(), again.data());

  // Sharing a stream does not share the cell: the second path is inflated on its own.
  fresh.store().get("dup/one");
  fresh.store().get("dup/two");
  // One inflation for "a/x" and one for each of the two "dup" paths make three.
  EXPECT_EQ(testing::inflate_count(), before_load + 3);
  // A miss inflates nothing.
  fresh.store().get("a");
  EXPECT_EQ(testing::inflate_count(), before_load + 3);
}

TEST(EmbeddedAssetsTest, ConcurrentFirstLookupsInflateOnce) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    // Each round needs a store with empty cells, because a cell that is filled once would leave
    // nothing to race for.
    testing::FreshStore fresh(fixture_store_order());
    const std::uint64_t before = testing::inflate_count();
    std::atomic<int> ready{0};
    std::vector<const char*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        ready.fetch_add(1);
        // The threads spin here until all eight have started, so that their first lookups fall as
        // close together as possible.
        while (ready.load() < kThreads) {
        }
        // Each thread writes its own element of a vector that is already at full size, so the
        // writes need no lock. They are read after the joins.
        seen[i] = fresh.store().get("with space.txt")->bytes().data();
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(testing::inflate_count(), before + 1) << "round " << round;
    for (const char* data : seen) EXPECT_EQ(data, seen[0]);
    EXPECT_EQ(fresh.store().get("with space.txt")->bytes(), "with space.txt\n");
  }
}

TEST(EmbeddedAssetsDeathTest, AStreamThatDoesNotInflateStopsTheProcess) {
  // The low three bits of the first byte are all set: a final block of the reserved type 3, which
  // DEFLATE does not allow.
  static const unsigned char kGarbage[] = {0xff, 0xff, 0xff, 0xff};
  const EmbeddedEntry entries[] = {{"broken", kGarbage, sizeof kGarbage, 4}};
  EmbeddedAssets::Cell cells[1];
  // The listing may be empty because get() reads just the entries and the cells. With no inflate
  // function given, raw_inflate runs.
  EmbeddedAssets store(entries, std::span<const std::uint32_t>(), cells);
  // The lookup runs in a child process, so the abort ends that one and the test goes on; the text
  // is matched against the child's stderr.
  EXPECT_DEATH(store.get("broken"), "embedded file broken does not inflate");
}

// The real tree, walked here independently of the build's generator.
void walk(const std::filesystem::path& root, const std::string& rel,
          std::vector<std::string>& out) {
  // The children are collected first because directory_iterator gives them in no fixed order.
  std::vector<std::filesystem::directory_entry> children;
  for (const auto& child : std::filesystem::directory_iterator(root / rel)) {
    children.push_back(child);
  }
  // Sorting bare names before descending gives the listing order: "a" comes before "a-b", so
  // everything below "a" is listed first.
  std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  for (const auto& child : children) {
    // Paths are joined with "/" by hand, so they match the store's form on every platform. At the
    // root rel is empty and no slash is put in front.
    std::string name = (rel.empty() ? "" : rel + "/") + child.path().filename().string();
    if (child.is_directory()) {
      walk(root, name, out);
    } else {
      out.push_back(name);
    }
  }
}

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(EmbeddedAssetsTest, TemplateTreeHoldsExactlyTheSourceFiles) {
  const std::filesystem::path root = std::filesystem::path(KODRA_SOURCE_DIR) / "templates";
  std::vector<std::string> on_disk;
  walk(root, "", on_disk);
  const EmbeddedAssets& store = EmbeddedAssets::templates();
  ASSERT_FALSE(on_disk.empty());
  // Equal lists rule out a missing file, an extra one and a different order at once.
  EXPECT_EQ(listed(store), on_disk);
  for (const std::string& path : on_disk) {
    SCOPED_TRACE(path);
    std::optional<EmbeddedFile> file = store.get(path);
    ASSERT_TRUE(file.has_value());
    const std::string expected = read_bytes(root / path);
    // Comparing inside EXPECT_TRUE makes a failure print the two sizes and not the whole contents.
    EXPECT_TRUE(file->bytes() == expected)
        << file->bytes().size() << " bytes, expected " << expected.size();
  }
}

// The build's tree: where its paths lie, which streams they share, and the order that the
// renderer walks.
TEST(EmbeddedAssetsTest, TemplateTreeShape) {
  const EmbeddedAssets& store = EmbeddedAssets::templates();
  const std::vector<std::string> paths = listed(store);
  EXPECT_EQ(testing::entries_of(store).size(), paths.size());

  std::vector<std::string> assets;
  std::size_t base = 0;
  std::size_t in_templates = 0;
  std::vector<std::string> template_dirs;
  for (const std::string& path : paths) {
    // The prefix "_assets_/" is 9 characters long; the rest is the name as a manifest gives it.
    if (path.starts_with("_assets_/")) {
      assets.push_back(path.substr(9));
    } else if (path.starts_with("_base_/")) {
      EXPECT_TRUE(path.starts_with("_base_/src-kodra/")) << path;
      ++base;
    } else {
      ASSERT_TRUE(path.starts_with("template-")) << path;
      ++in_templates;
      const std::string dir = path.substr(0, path.find('/'));
      // A directory is added when it differs from the one before, so one whose files were split
      // into two runs would appear twice and fail the comparison with the keys.
      if (template_dirs.empty() || template_dirs.back() != dir) template_dirs.push_back(dir);
    }
  }
  // Listing order: the shared assets, then the skeleton, then one run per template directory.
  const std::size_t first_base = assets.size();
  EXPECT_TRUE(std::all_of(paths.begin(), paths.begin() + first_base,
                          [](const std::string& p) { return p.starts_with("_assets_/"); }));
  // Together with the check above, this fixes the first two runs; what remains are the template
  // paths.
  EXPECT_TRUE(std::all_of(paths.begin() + first_base, paths.begin() + first_base + base,
                          [](const std::string& p) { return p.starts_with("_base_/"); }));
  EXPECT_GT(base, 0u);
  EXPECT_EQ(assets.size() + base + in_templates, paths.size());

  // Each key has one directory with its manifest, each directory is a key's, and a
  // directory's name sorts before its "-ts" twin because the walk compares names, not whole
  // paths.
  std::vector<std::string> keys;
  for (Template t : Template::all()) keys.push_back("template-" + std::string(t.key()));
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(template_dirs, keys);
  // Every shared asset is copied by some manifest, or is the stylesheet every render reads,
  // and every asset a manifest copies is there.
  std::set<std::string> used = {"styles.css"};
  for (Template t : Template::all()) {
    SCOPED_TRACE(t.key());
    std::optional<EmbeddedFile> manifest =
        store.get("template-" + std::string(t.key()) + "/.manifest");
    ASSERT_TRUE(manifest.has_value());
    Result<Manifest> parsed = Manifest::parse(manifest->bytes());
    ASSERT_TRUE(parsed.has_value()) << parsed.error().to_string();
    // Collects the asset names alone; where a manifest puts them does not matter here.
    for (const auto& [asset, destination] : parsed->files) used.insert(asset);
  }
  // Set equality checks both directions: an asset that nobody uses fails, and so does a used one
  // that is not embedded.
  EXPECT_EQ(std::set<std::string>(assets.begin(), assets.end()), used);
  auto at = [&paths](std::string_view path) {
    return std::find(paths.begin(), paths.end(), path) - paths.begin();
  };
  EXPECT_LT(at("template-preact/.manifest"), at("template-preact-ts/.manifest"));
  EXPECT_LT(at("template-vanilla/.manifest"), at("template-vanilla-ts/.manifest"));
  // Within a directory "%" (0x25) sorts before "." (0x2E).
  EXPECT_LT(at("template-vanilla/%(js)%package.json.lte"), at("template-vanilla/.manifest"));
  // The lookup table sorts whole paths, where "-" comes before "/".
  std::vector<std::string_view> table;
  for (const EmbeddedEntry& entry : testing::entries_of(store)) table.push_back(entry.path);
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
  EXPECT_LT(std::find(table.begin(), table.end(), "template-preact-ts/.manifest"),
            std::find(table.begin(), table.end(), "template-preact/.manifest"));

  // One stream per distinct content: many paths repeat a content stored already (the
  // identical ".vscode/extensions.json" and web "_gitignore" files, the pnpm workspace files
  // of the Vite templates, the manifests that a template shares with its "-ts" twin), and
  // each such content is stored once.
  std::set<const unsigned char*> streams;
  for (const EmbeddedEntry& entry : testing::entries_of(store)) streams.insert(entry.stream);
  const std::filesystem::path root = std::filesystem::path(KODRA_SOURCE_DIR) / "templates";
  std::set<std::string> contents;
  for (const std::string& path : paths) contents.insert(read_bytes(root / path));
  // Streams are told apart by address and contents by value. More streams than contents would mean
  // that one content is stored twice.
  EXPECT_EQ(streams.size(), contents.size());
  EXPECT_LT(streams.size(), paths.size());
}

TEST(EmbeddedAssetsTest, SveltePngIsA128PixelSquarePng) {
  std::optional<EmbeddedFile> file = EmbeddedAssets::templates().get("_assets_/svelte.png");
  ASSERT_TRUE(file.has_value());
  const std::string_view png = file->bytes();
  // The checks below read 24 bytes: 8 of signature, 4 of chunk length, 4 of chunk type, then width
  // and height with 4 each.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // PNG stores numbers with the highest byte first. The cast matters where char is signed: the
  // last byte of 128 is 0x80, which would otherwise widen to a negative number and set all the
  // higher bits.
  auto be32 = [&png](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  EXPECT_EQ(be32(16), 128u);
  EXPECT_EQ(be32(20), 128u);
}

}  // namespace
}  // namespace kodra
