/*
 * Renders projects from fixture stores, and from the build's own templates, into scratch
 * directories and checks the outcome on disk. A typical test makes a project, renders it through
 * testing::render_into_target, compares error_of with "success" or an exact message, and then
 * compares file lists and bytes. The expected texts mirror the fixture templates, so a change to
 * either needs the other changed too. Table-driven tests take a new ScratchDir for each case,
 * which keeps one case's files out of the next one's list.
 */
#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "render/embedded_assets.h"
#include "testing/embedded_assets_testing.h"
#include "render/raw_inflate.h"
#include "testing/error_testing.h"
#include "template/project.h"
#include "testing/render_testing.h"
#include "testing/system_reasons_testing.h"
#include "template/template.h"

// These declarations stand outside namespace kodra on purpose: inside it they would name different
// functions.
const kodra::EmbeddedAssets& fixture_store_render();
const kodra::EmbeddedAssets& fixture_store_bare();

namespace kodra {
namespace {

using testing::error_of;
using testing::list_files;
using testing::make_project;
using testing::read_file;
using testing::ScratchDir;

// Replaces the file at `path` with `text`. Binary mode keeps "\n" as one byte on each platform,
// and a file that cannot be opened leaves the stream failed, so the result is false.
bool put(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The files every render of the fixture's vanilla template writes, whatever the manager
// and version.
const std::set<std::string> kVanillaAlways = {
    "src-kodra/.gitignore", "src-kodra/conf.json",
    "src-kodra/icon.png",   ".gitignore",
    "%(unclosed.txt",       "KodraApp.txt",
    "assets/kodra.svg",     "plain.lte.txt",
    "src/main.js",          "src/{% project_name %}/x.txt",
    "styles.css",
};

// The lists are compared as whole sets, so a file too many fails as surely as one missing. npm
// with version 1 adds three files to the common 11 and must give exactly 14; npm with version 2
// adds two and must give 13.
TEST(RenderTest, WritesTheFilesTheNameRulesAdmit) {
  struct Case {
    PackageManager manager;
    FrameworkVersion version;
    // What this manager and version add to kVanillaAlways. "both.txt" comes with version 1 under
    // npm, pnpm and cargo alike, "v1npm.txt" only where version 1 meets npm, and "package.json"
    // for npm and pnpm but not for cargo or dotnet.
    std::set<std::string> extra;
  } cases[] = {
      {PackageManager::kNpm, FrameworkVersion::kV1, {"package.json", "both.txt", "v1npm.txt"}},
      {PackageManager::kNpm,
       FrameworkVersion::kV2,
       {"package.json", "src-kodra/capabilities/default.json"}},
      {PackageManager::kPnpm, FrameworkVersion::kV1, {"package.json", "both.txt"}},
      {PackageManager::kCargo, FrameworkVersion::kV1, {"both.txt"}},
      {PackageManager::kCargo, FrameworkVersion::kV2, {"src-kodra/capabilities/default.json"}},
      {PackageManager::kDotnet, FrameworkVersion::kV2, {"src-kodra/capabilities/default.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.manager.name()) + " " + std::string(c.version.tag()));
    ScratchDir dir;
    Project project = make_project(Template::kVanilla, c.manager, c.version, dir.path());
    ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
    std::set<std::string> expected = kVanillaAlways;
    expected.insert(c.extra.begin(), c.extra.end());
    EXPECT_EQ(list_files(project.target_dir), expected);
    // Directories exist only for files that were written.
    EXPECT_EQ(std::filesystem::exists(project.target_dir + "/src-kodra/capabilities"),
              c.version == FrameworkVersion::kV2);
  }
}

// The name mixes "-" and "_" so that each derived form differs: "my-cool_app" stays as it is in
// the identifier and package.json, becomes "my_cool_app_lib" as the library name and "MyCoolApp"
// in Pascal case.
TEST(RenderTest, RendersContentsAndNamesWithTheProjectsValues) {
  ScratchDir dir;
  Project project = make_project(Template::kVanilla, PackageManager::kPnpm, FrameworkVersion::kV2,
                                 dir.path(), "my-cool_app");
  ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
  const std::string& root = project.target_dir;
  EXPECT_EQ(read_file(root + "/src-kodra/conf.json"),
            "v2 com.my-cool_app.app dev= before=pnpm dev build= dist=../dist global=false "
            "lib=my_cool_app_lib\n");
  // Covers both uses of lte on one file: its name is rendered from the project name, and its
  // content holds the project name and the shared stylesheet.
  EXPECT_EQ(read_file(root + "/MyCoolApp.txt"), "my-cool_app\nbody { color: red; }\n");
  EXPECT_EQ(read_file(root + "/package.json"), "{\"name\": \"my-cool_app\"}\n");
  EXPECT_EQ(read_file(root + "/src/main.js"), "core\n");
  EXPECT_EQ(read_file(root + "/.gitignore"), "node_modules\n");
  EXPECT_EQ(read_file(root + "/src-kodra/.gitignore"), "/target/\n");
  // Files without ".lte" are copied byte for byte, lte tags and invalid UTF-8 included.
  EXPECT_EQ(read_file(root + "/plain.lte.txt"), "{% nope %}\n");
  // The length is given because the literal holds a zero byte: without it the string would end
  // after 8 bytes. The 17 are 10 bytes up to and including \xff and 7 for the tag.
  EXPECT_EQ(read_file(root + "/src-kodra/icon.png"),
            std::string("\x89PNG\r\n\x1a\n\x00\xff{% x %}", 17));
  // The template's own file first, the shared asset directly after it.
  EXPECT_EQ(read_file(root + "/styles.css"), "/* own */\n/* shared */\n");
  EXPECT_EQ(read_file(root + "/assets/kodra.svg"), "<svg>kodra</svg>\n");
}

// The run command depends on the manager, so one manifest gives "npm run dev", "deno task dev"
// and, for dotnet, "cargo dev". Version 1 writes a different conf.json, with the name and the dev
// value alone.
TEST(RenderTest, ManifestValuesFollowManagerAndVersion) {
  struct Case {
    PackageManager manager;
    FrameworkVersion version;
    const char* conf;
  } cases[] = {
      {PackageManager::kNpm, FrameworkVersion::kV1, "v1 kodra-app dev=../src\n"},
      {PackageManager::kNpm, FrameworkVersion::kV2,
       "v2 com.kodra-app.app dev= before=npm run dev build= dist=../dist global=false "
       "lib=kodra_app_lib\n"},
      {PackageManager::kDeno, FrameworkVersion::kV2,
       "v2 com.kodra-app.app dev= before=deno task dev build= dist=../dist global=false "
       "lib=kodra_app_lib\n"},
      {PackageManager::kDotnet, FrameworkVersion::kV2,
       "v2 com.kodra-app.app dev= before=cargo dev build= dist=../dist global=false "
       "lib=kodra_app_lib\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.manager.name()) + " " + std::string(c.version.tag()));
    ScratchDir dir;
    Project project = make_project(Template::kVanilla, c.manager, c.version, dir.path());
    ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
    EXPECT_EQ(read_file(project.target_dir + "/src-kodra/conf.json"), c.conf);
    // Both versions write the same path with different content, so a list of files could not show
    // that the wrong one was taken.
    EXPECT_EQ(read_file(project.target_dir + "/src/main.js"),
              c.version == FrameworkVersion::kV1 ? "kodra\n" : "core\n");
  }
}

// Distinct project, package and identifier values, so that a value taken from the wrong
// field shows.
TEST(RenderTest, EveryVariableCarriesItsOwnValue) {
  // The three cases cover both versions and three run commands; dotnet shares "cargo" as its
  // command. `v1` and `v2` are the words the version flags render to, and exactly one of them is
  // "true" in each case.
  struct Case {
    PackageManager manager;
    FrameworkVersion version;
    const char* run_command;
    const char* v1;
    const char* v2;
  } cases[] = {
      {PackageManager::kNpm, FrameworkVersion::kV1, "npm run", "true", "false"},
      {PackageManager::kBun, FrameworkVersion::kV2, "bun run", "false", "true"},
      {PackageManager::kDotnet, FrameworkVersion::kV2, "cargo", "false", "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.manager.name()) + " " + std::string(c.version.tag()));
    ScratchDir dir;
    // The project name starts with a digit and contains a space. The Pascal-case form keeps both,
    // as "1myCool app", while the namespace form gets a leading "_" and turns the space into "_",
    // giving "_1myCool_app".
    Project project =
        make_project(Template::kPreact, c.manager, c.version, dir.path(), "1my-cool app");
    // Set after make_project, so these no longer follow from the project name. The library name
    // must come from the package name: "pkg-name" gives "pkg_name_lib", not a form of "1my-cool
    // app".
    project.package_name = "pkg-name";
    project.identifier = "com.example.id";
    ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
    // The two flags as one text, "true false" for version 1, which the expected frontend_dist
    // value carries. The other manifest values likewise hold rendered variables:
    // before_dev_command for npm is "npm run pkg_name_lib".
    const std::string v = std::string(c.v1) + " " + c.v2;
    EXPECT_EQ(read_file(project.target_dir + "/all.txt"),
              "project_name=1my-cool app\n"
              "project_name_pascal_case=1myCool app\n"
              "project_namespace=_1myCool_app\n"
              "package_name=pkg-name\n"
              "identifier=com.example.id\n"
              "before_dev_command=" +
                  std::string(c.run_command) +
                  " pkg_name_lib\n"
                  "before_build_command=pkg-name 1my-cool app\n"
                  "dev_url=com.example.id 1myCool app \\\"src/1myCool app.csproj\\\"\n"
                  "frontend_dist=" +
                  v +
                  "\n"
                  "with_global_kodra=true\n"
                  "lib_name=pkg_name_lib\n"
                  "styles=body { color: red; }\n"
                  "v1=" +
                  c.v1 + "\nv2=" + c.v2 + "\n");
  }
}

// Manager and version are the same in both cases, so the differing flag can only come from the
// template's side.
TEST(RenderTest, GlobalFlagIsTrueOnlyWhenTheManifestSaysSo) {
  struct Case {
    Template t;
    const char* flag;
  } cases[] = {{Template::kSolidTs, "true\n"}, {Template::kYew, "false\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t.key());
    ScratchDir dir;
    Project project = make_project(c.t, PackageManager::kCargo, FrameworkVersion::kV2, dir.path());
    ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
    EXPECT_EQ(read_file(project.target_dir + "/global.txt"), c.flag);
  }
}

// With no "_assets_/styles.css" in the store, settle hands on an empty view and the render still
// succeeds; the brackets in "[]" make the empty value visible. The list holds "s.txt" alone, so a
// skeleton pass that writes nothing is no error either.
TEST(RenderTest, StoreWithoutSharedStylesheetGivesEmptyStyles) {
  ScratchDir dir;
  Project project =
      make_project(Template::kVanilla, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_bare())), "success");
  EXPECT_EQ(list_files(project.target_dir), std::set<std::string>{"s.txt"});
  EXPECT_EQ(read_file(project.target_dir + "/s.txt"), "[]\n");
}

// A render inflates the manifest, the shared stylesheet, the files it writes and the assets
// it copies; a file that the name rules skip stays compressed.
TEST(RenderTest, InflatesOnlyWhatItReads) {
  // Counts on a store of its own, apart from the fixture store that the other tests render from.
  const testing::FreshStore fresh_store(fixture_store_render());
  const EmbeddedAssets& fresh = fresh_store.store();

  ScratchDir dir;
  Project project =
      make_project(Template::kVanilla, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  // Only the difference is compared, so whatever was inflated earlier in the process does not
  // matter.
  const std::uint64_t before = testing::inflate_count();
  ASSERT_EQ(error_of(testing::render_into_target(project, fresh)), "success");
  // The manifest and "_assets_/styles.css", the 12 files of the skeleton and template passes
  // (the version-1, "%()%" and "%(v1-...)%" files and the ".manifest" files are skipped),
  // and the two assets, one of which lands on a file of its own.
  EXPECT_EQ(testing::inflate_count() - before, 2u + 12u + 2u);
  // The 12 files of the two passes plus "assets/kodra.svg". The other asset is appended to
  // "styles.css", which the template pass has already written, and so adds no file.
  EXPECT_EQ(list_files(project.target_dir).size(), 13u);
}

// Skeleton and template files are written with kTruncate and assets with kAppend, which is why a
// second render treats them differently.
TEST(RenderTest, RenderingTwiceReplacesFilesAndAppendsAssetsAgain) {
  ScratchDir dir;
  Project project =
      make_project(Template::kVanilla, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  const EmbeddedAssets& store = fixture_store_render();
  ASSERT_EQ(error_of(testing::render_into_target(project, store)), "success");
  const std::string& root = project.target_dir;
  ASSERT_TRUE(put(root + "/foreign.txt", "mine\n"));
  ASSERT_TRUE(put(root + "/src-kodra/conf.json", "edited and much longer\n"));
  // Taken after "foreign.txt" was added, so the comparison below shows both that the second render
  // removes nothing and that it adds no new path.
  const std::set<std::string> first = list_files(root);

  ASSERT_EQ(error_of(testing::render_into_target(project, store)), "success");
  EXPECT_EQ(list_files(root), first);
  EXPECT_EQ(read_file(root + "/foreign.txt"), "mine\n");
  EXPECT_EQ(read_file(root + "/src-kodra/conf.json"),
            "v2 com.kodra-app.app dev= before=npm run dev build= dist=../dist global=false "
            "lib=kodra_app_lib\n");
  // The template pass rewrote styles.css before the asset was appended again...
  EXPECT_EQ(read_file(root + "/styles.css"), "/* own */\n/* shared */\n");
  // ...while an asset of its own destination grows with every render.
  EXPECT_EQ(read_file(root + "/assets/kodra.svg"), "<svg>kodra</svg>\n<svg>kodra</svg>\n");
}

// Holds for version 2 only, since "capabilities/default.json" is not written for version 1. The
// tests that use it all render version 2.
const std::set<std::string> kFixtureSkeleton = {
    "src-kodra/.gitignore",
    "src-kodra/conf.json",
    "src-kodra/icon.png",
    "src-kodra/capabilities/default.json",
};

// Takes the set by value and adds to its own copy, so with_skeleton({}) is the four skeleton files
// alone.
std::set<std::string> with_skeleton(std::set<std::string> files) {
  files.insert(kFixtureSkeleton.begin(), kFixtureSkeleton.end());
  return files;
}

// The first four cases fail inside settle, before render_project starts its first pass. The last
// two fail in the template pass, after the skeleton is complete. write_planned renders content and
// name before it opens the directory, so the failing file itself is not left behind, not even
// empty.
TEST(RenderTest, StopsAtTheFirstErrorLeavingWhatWasWritten) {
  struct Case {
    Template t;
    std::string message;
    std::set<std::string> left;
  } cases[] = {
      // Failures before the first write leave the directory as it was.
      {Template::kVue, "Failed to get manifest bytes", {}},
      {Template::kVueTs, "parsing manifest: key is empty in line 2", {}},
      {Template::kReact, "invalid utf-8 sequence of 1 bytes from index 32", {}},
      {Template::kReactTs, "Unrecognized variable: styles", {}},
      // Later failures keep the skeleton and every file written before them.
      {Template::kSolid, "Unrecognized variable: nope", with_skeleton({})},
      {Template::kSvelteTs, "Unrecognized variable: pkg_manager_run_command",
       with_skeleton({"a.txt"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t.key());
    ScratchDir dir;
    Project project = make_project(c.t, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
    // Made beforehand so that the cases with an empty set list a directory that exists.
    ASSERT_TRUE(std::filesystem::create_directory(project.target_dir));
    EXPECT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), c.message);
    EXPECT_EQ(list_files(project.target_dir), c.left);
  }
}

// settle does not look up the manifest's assets, so a missing one shows only in copy_asset, once
// the skeleton and template passes have finished.
TEST(RenderTest, MissingAssetFailsAfterTheTemplateFiles) {
  ScratchDir dir;
  Project project =
      make_project(Template::kSvelte, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  EXPECT_EQ(error_of(testing::render_into_target(project, fixture_store_render())),
            "Failed to get asset file bytes: missing.svg");
  // std::includes needs sorted ranges, which two std::set objects with the same ordering provide.
  std::set<std::string> files = list_files(project.target_dir);
  EXPECT_TRUE(files.contains("a.txt"));
  EXPECT_TRUE(
      std::includes(files.begin(), files.end(), kFixtureSkeleton.begin(), kFixtureSkeleton.end()));
  // copy_asset fetches the asset before it makes a directory or opens the destination, so the
  // failure creates nothing.
  EXPECT_FALSE(files.contains("missing.svg"));
}

TEST(RenderTest, RenderedNameWithSlashGetsNoDirectoryOfItsOwn) {
  ScratchDir dir;
  Project project =
      make_project(Template::kVanillaTs, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  // The slash goes into a rendered file name, "a/b.txt". Only the stored directory is passed to
  // ProjectDirectories::at, so nobody makes "a" and write_file reports it as not found.
  project.identifier = "a/b";
  EXPECT_EQ(error_of(testing::render_into_target(project, fixture_store_render())),
            testing::reason(testing::Refusal::kNotFound));
  EXPECT_FALSE(std::filesystem::exists(project.target_dir + "/a"));

  // create_directory makes a single level, so this relies on the first render having left the
  // target directory in place. With "a" there, the same name can be written.
  ASSERT_TRUE(std::filesystem::create_directory(project.target_dir + "/a"));
  ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
  EXPECT_EQ(read_file(project.target_dir + "/a/b.txt"), "named by the identifier\n");
}

// The names rendering derives are the rendered names of the files it writes, and only those
// that rendering changes: a directory is taken as stored, a filtered-out file makes no
// name, and a name that does not render fails as the render does, before anything is
// written.
TEST(RenderTest, DerivedNamesAreTheNamesRenderingMakes) {
  // The expected names list only what rendering changed. The fixture's vanilla template also has
  // "src/{% project_name %}/x.txt", but its tag is in the directory and "x.txt" renders to itself,
  // so "MyCoolApp.txt" stands alone.
  struct Case {
    Template t;
    PackageManager manager;
    // A pointer because the cases mix two stores, the fixture and the build's own templates.
    const EmbeddedAssets* store;
    std::string error;
    std::vector<DerivedName> names;
  } cases[] = {
      {Template::kVanilla, PackageManager::kNpm, &fixture_store_render(), "success",
       {{"", "MyCoolApp.txt"}}},
      {Template::kVanillaTs, PackageManager::kNpm, &fixture_store_render(), "success",
       {{"", "com.my-cool_app.app.txt"}}},
      {Template::kYew, PackageManager::kCargo, &fixture_store_render(), "success", {}},
      {Template::kSolid, PackageManager::kNpm, &fixture_store_render(),
       "Unrecognized variable: nope", {}},
      {Template::kVue, PackageManager::kNpm, &fixture_store_render(),
       "Failed to get manifest bytes", {}},
      {Template::kBlazor, PackageManager::kDotnet, &EmbeddedAssets::templates(), "success",
       {{"src", "MyCoolApp.csproj"}}},
      {Template::kVanilla, PackageManager::kNpm, &EmbeddedAssets::templates(), "success", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t.key());
    ScratchDir dir;
    const Project project =
        make_project(c.t, c.manager, FrameworkVersion::kV2, dir.path(), "my-cool_app");
    const Result<std::vector<DerivedName>> names = derived_names(project, *c.store);
    ASSERT_EQ(error_of(names), c.error);
    // Checked for failures as well as successes, and before the render below creates the
    // directory: derived_names must not touch the disk.
    EXPECT_FALSE(std::filesystem::exists(project.target_dir));
    if (!names) continue;
    EXPECT_EQ(*names, c.names);
    // Each is what the render writes.
    ASSERT_EQ(error_of(testing::render_into_target(project, *c.store)), "success");
    // Joins directory and name as DerivedName defines them, where an empty directory means the top
    // and must not give a leading "/".
    for (const DerivedName& name : *names) {
      const std::string written =
          name.directory.empty() ? name.name : name.directory + "/" + name.name;
      EXPECT_TRUE(list_files(project.target_dir).contains(written)) << written;
    }
  }
}

// Compares against the source tree under KODRA_SOURCE_DIR, so that tree has to be present when the
// test runs.
TEST(RenderTest, BuildsTreeWritesTheSkeletonByteForByte) {
  const std::string source = std::string(KODRA_SOURCE_DIR) + "/templates";
  for (FrameworkVersion version : FrameworkVersion::all()) {
    SCOPED_TRACE(version.tag());
    ScratchDir dir;
    Project project = make_project(Template::kVanilla, PackageManager::kNpm, version, dir.path());
    ASSERT_EQ(error_of(testing::render_into_target(project)), "success");
    const std::set<std::string> files = list_files(project.target_dir);
    // No written path may still show a mark of the naming rules: a manifest, an unrenamed
    // "_gitignore", an ".lte" ending or a "%(" condition.
    for (const std::string& path : files) {
      EXPECT_FALSE(path.ends_with(".manifest") || path.ends_with("_gitignore") ||
                   path.ends_with(".lte") || path.find("%(") != std::string::npos)
          << path;
    }
    EXPECT_TRUE(files.contains("src-kodra/.gitignore"));
    EXPECT_TRUE(files.contains(".gitignore"));
    EXPECT_EQ(files.contains("src-kodra/src/lib.rs"), version == FrameworkVersion::kV2);
    for (const char* icon : {"icon.png", "icon.ico", "icon.icns", "32x32.png"}) {
      SCOPED_TRACE(icon);
      const std::string written = read_file(project.target_dir + "/src-kodra/icons/" + icon);
      // Two empty reads would compare equal below, so the content must be shown to be there first.
      EXPECT_FALSE(written.empty());
      // EXPECT_TRUE on the comparison keeps a failure from printing the icons' binary content, as
      // EXPECT_EQ would.
      EXPECT_TRUE(written == read_file(source + "/_base_/src-kodra/icons/" + icon));
    }
  }
}

}  // namespace
}  // namespace kodra
