#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "render/embedded_assets.h"
#include "render/raw_inflate.h"
#include "template/project.h"
#include "template/template.h"
#include "testing/embedded_assets_testing.h"
#include "testing/error_testing.h"
#include "testing/render_testing.h"
#include "testing/system_reasons_testing.h"

const kodra::EmbeddedAssets& fixture_store_render();
const kodra::EmbeddedAssets& fixture_store_bare();

namespace kodra {
namespace {

using testing::error_of;
using testing::list_files;
using testing::make_project;
using testing::read_file;
using testing::ScratchDir;

TEST(RenderNamesTest, LibName) {
  struct Case {
    const char* package;
    const char* lib;
  } cases[] = {
      {"kodra-app", "kodra_app_lib"},
      {"a--b-", "a__b__lib"},
      {"plain", "plain_lib"},
      {"", "_lib"},
      {"my_app.x-Y", "my_app.x_Y_lib"},
      // Rust wants an ASCII identifier: each character beyond ASCII becomes one "_".
      {"über-app", "_ber_app_lib"},
      {"σίσυφος", "________lib"},
      {"app٣", "app__lib"},
  };
  for (const Case& c : cases) EXPECT_EQ(lib_name(c.package), c.lib) << c.package;
}

TEST(RenderNamesTest, ProjectNamePascalCase) {
  struct Case {
    const char* name;
    const char* pascal;
  } cases[] = {
      {"kodra-app", "KodraApp"},
      {"my-cool_app", "MyCoolApp"},
      {"my app", "My app"},
      {"app-", "App"},
      {"a--b", "A-b"},
      {"-x", "-x"},
      {"_x_y", "_xY"},
      {"\xc3\xa9"
       "clair",
       "\xc3\xa9"
       "clair"},
      {"x-\xc3\xa9t\xc3\xa9", "X\xc3\xa9t\xc3\xa9"},
      {"ALL-CAPS", "ALLCAPS"},
      {"a-1b", "A1b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(project_name_pascal_case(c.name), c.pascal) << c.name;
}

// As the .NET SDK names the namespace of a project file: the Pascal-case names of "1app",
// "my app", "a.b" and so on.
TEST(RenderNamesTest, CsharpNamespace) {
  struct Case {
    const char* file_name;
    const char* ns;
  } cases[] = {
      {"KodraApp", "KodraApp"},
      {"1app", "_1app"},
      {"My app", "My_app"},
      {"My.app", "My.app"},
      {"A.1b", "A._1b"},
      {"a..b.", "a.b"},
      {"-x", "_x"},
      {"_x", "_x"},
      {"My$app!", "My_app_"},
      {"Ünïcode", "Ünïcode"},   // letters outside ASCII stay
      {"ⅻx", "ⅻx"},             // a letter number may come first
      {"٣x", "_٣x"},            // a digit may not, ASCII or not
      {"\u0301x", "_\u0301x"},  // nor may a combining mark
      {"a‿b", "a‿b"},           // a connector inside stays
      {"🚀app", "__app"},       // two UTF-16 units, neither allowed
      {"a·b", "a_b"},           // other punctuation becomes "_"
      {"app\xff", "app_"},      // so does a byte that is no UTF-8
      {"", "_"},
      {"...", "_"},
  };
  for (const Case& c : cases) EXPECT_EQ(csharp_namespace(c.file_name), c.ns) << c.file_name;
}

// The argument stands inside a JSON string: its own double quotes are written escaped.
TEST(RenderNamesTest, ProjectFileArgument) {
  struct Case {
    const char* file_name;
    const char* argument;
  } cases[] = {
      {"KodraApp", "src/KodraApp.csproj"},   {"My app", "\\\"src/My app.csproj\\\""},
      {"1app", "src/1app.csproj"},           {"Ünïcode", "src/Ünïcode.csproj"},
      {"a\"b\\c", "src/a\\\"b\\\\c.csproj"}, {"tab\there", "src/tab\\u0009here.csproj"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(project_file_argument(c.file_name), c.argument) << c.file_name;
  }
}

TEST(RenderNamesTest, OutputNameRules) {
  const auto npm = PackageManager::kNpm;
  const auto cargo = PackageManager::kCargo;
  const auto v1 = FrameworkVersion::kV1;
  const auto v2 = FrameworkVersion::kV2;
  struct Case {
    const char* stored;
    PackageManager manager;
    FrameworkVersion version;
    std::optional<OutputName> expected;
  } cases[] = {
      {".manifest", npm, v2, std::nullopt},
      {"_gitignore", npm, v2, OutputName{".gitignore", false}},
      {"plain.txt", npm, v2, OutputName{"plain.txt", false}},
      {"Cargo.toml.lte", npm, v2, OutputName{"Cargo.toml", true}},
      {".lte", npm, v2, OutputName{"", true}},
      {"lte", npm, v2, OutputName{"lte", false}},
      {"x.LTE", npm, v2, OutputName{"x.LTE", false}},
      {"x.lte.txt", npm, v2, OutputName{"x.lte.txt", false}},
      {"%(v1)%kodra.conf.json.lte", npm, v1, OutputName{"kodra.conf.json", true}},
      {"%(v1)%kodra.conf.json.lte", npm, v2, std::nullopt},
      {"%(v2)%lib.rs.lte", cargo, v2, OutputName{"lib.rs", true}},
      {"%(v2)%lib.rs.lte", cargo, v1, std::nullopt},
      // The first tag in v1, v2 order decides, wherever the words stand.
      {"%(v1-v2)%x", npm, v1, OutputName{"x", false}},
      {"%(v1-v2)%x", npm, v2, std::nullopt},
      {"%(v2-v1)%x", npm, v2, std::nullopt},
      {"%(v1-npm)%x", npm, v1, OutputName{"x", false}},
      {"%(v1-npm)%x", PackageManager::kPnpm, v1, std::nullopt},
      {"%(v1-npm)%x", npm, v2, std::nullopt},
      {"%(pnpm-yarn-npm-deno-bun)%package.json.lte", npm, v2, OutputName{"package.json", true}},
      {"%(pnpm-yarn-npm-deno-bun)%package.json.lte", cargo, v2, std::nullopt},
      {"%(pnpm-yarn-npm-deno-bun)%package.json.lte", PackageManager::kDotnet, v1, std::nullopt},
      // A family's word stands for each of its managers, beside manager names and tags.
      {"%(js)%package.json.lte", PackageManager::kDeno, v2, OutputName{"package.json", true}},
      {"%(js)%package.json.lte", cargo, v2, std::nullopt},
      {"%(rust)%x", cargo, v1, OutputName{"x", false}},
      {"%(rust)%x", npm, v1, std::nullopt},
      {"%(net)%x", PackageManager::kDotnet, v2, OutputName{"x", false}},
      {"%(net)%x", cargo, v2, std::nullopt},
      {"%(v1-net-cargo)%x", cargo, v1, OutputName{"x", false}},
      {"%(v1-net-cargo)%x", PackageManager::kDotnet, v2, std::nullopt},
      {"%(JS)%x", npm, v2, std::nullopt},
      // An empty filter leaves one empty word, which names no manager.
      {"%()%x", npm, v2, std::nullopt},
      {"%(-)%x", npm, v2, std::nullopt},
      {"%(v2-)%x", npm, v2, std::nullopt},
      // Manager names are compared whole.
      {"%(np)%x", npm, v2, std::nullopt},
      {"%(NPM)%x", npm, v2, std::nullopt},
      // The name ends at a further ")%".
      {"%(cargo)%a)%b", cargo, v2, OutputName{"a", false}},
      {"%(cargo)%a.lte)%b", cargo, v2, OutputName{"a", true}},
      // Without a closing ")%" the name is ordinary.
      {"%(v1", npm, v2, OutputName{"%(v1", false}},
      {"%(", npm, v2, OutputName{"%(", false}},
      {"%()", npm, v2, OutputName{"%()", false}},
      {"x%(v1)%y", npm, v2, OutputName{"x%(v1)%y", false}},
      // The ".manifest" and "_gitignore" names are recognised before any filter only.
      {"%(v2)%_gitignore", npm, v2, OutputName{"_gitignore", false}},
      {"%(v2)%.manifest", npm, v2, OutputName{".manifest", false}},
      {"{% project_name_pascal_case %}.csproj", npm, v2,
       OutputName{"{% project_name_pascal_case %}.csproj", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + std::string(c.manager.name()) + " " +
                 std::string(c.version.tag()));
    std::optional<OutputName> got = output_name(c.stored, c.manager, c.version);
    EXPECT_EQ(got.has_value(), c.expected.has_value());
    if (got && c.expected) {
      EXPECT_EQ(got->name, c.expected->name);
      EXPECT_EQ(got->render_content, c.expected->render_content);
    }
  }
}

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

TEST(RenderTest, WritesTheFilesTheNameRulesAdmit) {
  struct Case {
    PackageManager manager;
    FrameworkVersion version;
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

TEST(RenderTest, RendersContentsAndNamesWithTheProjectsValues) {
  ScratchDir dir;
  Project project = make_project(Template::kVanilla, PackageManager::kPnpm, FrameworkVersion::kV2,
                                 dir.path(), "my-cool_app");
  ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
  const std::string& root = project.target_dir;
  EXPECT_EQ(read_file(root + "/src-kodra/conf.json"),
            "v2 com.my-cool_app.app dev= before=pnpm dev build= dist=../dist global=false "
            "lib=my_cool_app_lib\n");
  EXPECT_EQ(read_file(root + "/MyCoolApp.txt"), "my-cool_app\nbody { color: red; }\n");
  EXPECT_EQ(read_file(root + "/package.json"), "{\"name\": \"my-cool_app\"}\n");
  EXPECT_EQ(read_file(root + "/src/main.js"), "core\n");
  EXPECT_EQ(read_file(root + "/.gitignore"), "node_modules\n");
  EXPECT_EQ(read_file(root + "/src-kodra/.gitignore"), "/target/\n");
  // Files without ".lte" are copied byte for byte, lte tags and invalid UTF-8 included.
  EXPECT_EQ(read_file(root + "/plain.lte.txt"), "{% nope %}\n");
  EXPECT_EQ(read_file(root + "/src-kodra/icon.png"),
            std::string("\x89PNG\r\n\x1a\n\x00\xff{% x %}", 17));
  // The template's own file first, the shared asset directly after it.
  EXPECT_EQ(read_file(root + "/styles.css"), "/* own */\n/* shared */\n");
  EXPECT_EQ(read_file(root + "/assets/kodra.svg"), "<svg>kodra</svg>\n");
}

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
    EXPECT_EQ(read_file(project.target_dir + "/src/main.js"),
              c.version == FrameworkVersion::kV1 ? "kodra\n" : "core\n");
  }
}

// Which names each map holds: a name in the wrong map would let a template render that
// must fail, or fail one that must render.
TEST(RenderTest, VariableMapsHoldExactlyTheirNames) {
  auto names = [](const lte::Variables& variables) {
    std::set<std::string> out;
    for (const auto& [name, value] : variables) out.insert(name);
    return out;
  };
  EXPECT_EQ(names(manifest_variables(Project{})),
            (std::set<std::string>{"pkg_manager_run_command", "lib_name", "package_name",
                                   "project_name", "identifier", "project_name_pascal_case",
                                   "project_file_argument", "v1", "v2"}));
  EXPECT_EQ(names(template_variables(Project{}, Manifest{}, "").value()),
            (std::set<std::string>{"project_name", "project_name_pascal_case", "project_namespace",
                                   "package_name", "identifier", "before_dev_command",
                                   "before_build_command", "dev_url", "frontend_dist",
                                   "with_global_kodra", "lib_name", "styles", "v1", "v2"}));
}

// Distinct project, package and identifier values, so that a value taken from the wrong
// field shows.
TEST(RenderTest, EveryVariableCarriesItsOwnValue) {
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
    Project project =
        make_project(Template::kPreact, c.manager, c.version, dir.path(), "1my-cool app");
    project.package_name = "pkg-name";
    project.identifier = "com.example.id";
    ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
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
  const testing::FreshStore fresh_store(fixture_store_render());
  const EmbeddedAssets& fresh = fresh_store.store();

  ScratchDir dir;
  Project project =
      make_project(Template::kVanilla, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  const std::uint64_t before = testing::inflate_count();
  ASSERT_EQ(error_of(testing::render_into_target(project, fresh)), "success");
  // The manifest and "_assets_/styles.css", the 12 files of the skeleton and template passes
  // (the version-1, "%()%" and "%(v1-...)%" files and the ".manifest" files are skipped),
  // and the two assets, one of which lands on a file of its own.
  EXPECT_EQ(testing::inflate_count() - before, 2u + 12u + 2u);
  EXPECT_EQ(list_files(project.target_dir).size(), 13u);
}

TEST(RenderTest, RenderingTwiceReplacesFilesAndAppendsAssetsAgain) {
  ScratchDir dir;
  Project project =
      make_project(Template::kVanilla, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  const EmbeddedAssets& store = fixture_store_render();
  ASSERT_EQ(error_of(testing::render_into_target(project, store)), "success");
  const std::string& root = project.target_dir;
  ASSERT_TRUE(put(root + "/foreign.txt", "mine\n"));
  ASSERT_TRUE(put(root + "/src-kodra/conf.json", "edited and much longer\n"));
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

const std::set<std::string> kFixtureSkeleton = {
    "src-kodra/.gitignore",
    "src-kodra/conf.json",
    "src-kodra/icon.png",
    "src-kodra/capabilities/default.json",
};

std::set<std::string> with_skeleton(std::set<std::string> files) {
  files.insert(kFixtureSkeleton.begin(), kFixtureSkeleton.end());
  return files;
}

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
    ASSERT_TRUE(std::filesystem::create_directory(project.target_dir));
    EXPECT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), c.message);
    EXPECT_EQ(list_files(project.target_dir), c.left);
  }
}

TEST(RenderTest, MissingAssetFailsAfterTheTemplateFiles) {
  ScratchDir dir;
  Project project =
      make_project(Template::kSvelte, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  EXPECT_EQ(error_of(testing::render_into_target(project, fixture_store_render())),
            "Failed to get asset file bytes: missing.svg");
  std::set<std::string> files = list_files(project.target_dir);
  EXPECT_TRUE(files.contains("a.txt"));
  EXPECT_TRUE(
      std::includes(files.begin(), files.end(), kFixtureSkeleton.begin(), kFixtureSkeleton.end()));
  EXPECT_FALSE(files.contains("missing.svg"));
}

TEST(RenderTest, RenderedNameWithSlashGetsNoDirectoryOfItsOwn) {
  ScratchDir dir;
  Project project =
      make_project(Template::kVanillaTs, PackageManager::kNpm, FrameworkVersion::kV2, dir.path());
  project.identifier = "a/b";
  EXPECT_EQ(error_of(testing::render_into_target(project, fixture_store_render())),
            testing::reason(testing::Refusal::kNotFound));
  EXPECT_FALSE(std::filesystem::exists(project.target_dir + "/a"));

  ASSERT_TRUE(std::filesystem::create_directory(project.target_dir + "/a"));
  ASSERT_EQ(error_of(testing::render_into_target(project, fixture_store_render())), "success");
  EXPECT_EQ(read_file(project.target_dir + "/a/b.txt"), "named by the identifier\n");
}

TEST(RenderTest, BuildsTreeWritesTheSkeletonByteForByte) {
  const std::string source = std::string(KODRA_SOURCE_DIR) + "/templates";
  for (FrameworkVersion version : {FrameworkVersion::kV1, FrameworkVersion::kV2}) {
    SCOPED_TRACE(version.tag());
    ScratchDir dir;
    Project project = make_project(Template::kVanilla, PackageManager::kNpm, version, dir.path());
    ASSERT_EQ(error_of(testing::render_into_target(project)), "success");
    const std::set<std::string> files = list_files(project.target_dir);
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
      EXPECT_FALSE(written.empty());
      EXPECT_TRUE(written == read_file(source + "/_base_/src-kodra/icons/" + icon));
    }
  }
}

}  // namespace
}  // namespace kodra
