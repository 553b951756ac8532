// The shared skeleton, the shared assets and the vanilla template, checked through real renders
// of the build's template tree and through the embedded bytes themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "render/embedded_assets.h"
#include "testing/template_tree_testing.h"
#include "render/lte.h"

namespace kodra {
namespace {

using testing::JsonValue;
using testing::ProjectFiles;

// An absent path gives an empty string, just as an empty file would, so a test that needs the file
// to be there checks that the result is not empty or looks into its bytes.
std::string stored(std::string_view path) {
  std::optional<EmbeddedFile> file = EmbeddedAssets::templates().get(path);
  return file ? std::string(file->bytes()) : std::string();
}

// Passes no package name, and the tests that use this helper expect the name kodra-app. EXPECT_ is
// used because gtest's ASSERT_ macros return without a value and so need a void function. After a
// failure the caller goes on with an empty set of files.
ProjectFiles render_vanilla(PackageManager manager, FrameworkVersion version) {
  Result<ProjectFiles> files = testing::render_project(Template::kVanilla, manager, version);
  EXPECT_TRUE(files.has_value()) << files.error().to_string();
  return files ? *files : ProjectFiles();
}

JsonValue json_of(const std::string& text) {
  Result<JsonValue> value = testing::parse_json(text);
  // The streamed message is evaluated only when the check fails, so error() is not read from a
  // successful result. The whole text is printed with it, since a position in a rendered file
  // means little without the file.
  EXPECT_TRUE(value.has_value()) << value.error().to_string() << "\n" << text;
  return value ? *value : JsonValue();
}

// Reads four bytes with the most significant first, the order PNG and ICNS use. The bytes 00 00 02
// 00 give 2 << 8, which is 512. The caller must know that at + 3 is inside the view, as nothing is
// checked here.
std::uint32_t be32(std::string_view bytes, std::size_t at) {
  auto b = [&](std::size_t i) {
    // Plain char may be signed, and then a byte such as 0xff would widen to 0xffffffff and spill
    // into the other three bytes. Going through unsigned char keeps it at 255.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Reads `width` bytes with the least significant first, the order ICO uses. The loop starts at the
// last byte and shifts it up as it goes: 04 00 with width 2 gives 0 and then 0 << 8 | 4, which is
// 4. The result has 32 bits, so width must not exceed 4, and the caller checks the bounds.
std::uint32_t le(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// The fields are filled by position in png_header, so their order matters there. The default
// color_type of -1 is a value that no byte read from a file can produce.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int color_type = -1;
};

// The IHDR of a PNG stream, or nothing when the bytes do not start like one.
std::optional<PngHeader> png_header(std::string_view png) {
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  // 33 bytes are the 8 of the signature and the complete IHDR chunk: 4 for its length, 4 for its
  // type, 13 of data and 4 of checksum. The size test has to come first, because substr(12, 4)
  // throws on a view shorter than 12 bytes and the reads below index without a check.
  if (png.size() < 33 || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  // The chunk data starts at 8 + 4 + 4 = 16, so the width is at 16, the height at 20, the bit
  // depth at 24 and the color type at 25.
  return PngHeader{be32(png, 16), be32(png, 20), static_cast<unsigned char>(png[24]),
                   static_cast<unsigned char>(png[25])};
}

// `value` written back compactly, members in document order, for comparing whole subtrees.
std::string compact(const JsonValue& value) {
  // Recurses through arrays and objects and adds no spaces, so one string comparison covers names,
  // values, nesting and member order together. String text is put between quotes as it is held,
  // with no escaping added, which suits the plain texts compared here.
  switch (value.kind) {
    case JsonValue::kNull:
      return "null";
    case JsonValue::kBool:
      return value.boolean ? "true" : "false";
    case JsonValue::kNumber:
      return value.text;
    case JsonValue::kString:
      return "\"" + value.text + "\"";
    case JsonValue::kArray: {
      std::string out = "[";
      for (const JsonValue& item : value.items) {
        // The output starts as the single character "[", so a size above 1 means that an item is
        // already written and a comma is due. The object case counts its "{" in the same way.
        out += (out.size() > 1 ? "," : "") + compact(item);
      }
      return out + "]";
    }
    case JsonValue::kObject: {
      std::string out = "{";
      for (const auto& [name, member] : value.members) {
        out += (out.size() > 1 ? ",\"" : "\"") + name + "\":" + compact(member);
      }
      return out + "}";
    }
  }
  return "?";
}

// Splits at each newline and leaves the newline out. Blank lines inside the text are kept as empty
// strings, while the final newline opens no further line: "a\n\nb\n" gives "a", "" and "b". A last
// line without a newline is still returned, because a failed find is taken as the end of the text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Each of `parts` occurs in `text`, in this order and without overlapping.
void expect_in_order(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    const std::size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << part << "\n"
                                        << text;
    // The next search starts behind this match, so two parts cannot share a character. If one part
    // ends with a newline and the next begins with one, the text must hold both, which means a
    // blank line between them.
    at = found + part.size();
  }
}

// A failed ASSERT_ leaves only this helper, so the calling test carries on with its next image.
// `what` is repeated in each message because many images go through the same lines.
void expect_rgba_png(std::string_view png, std::uint32_t size, const std::string& what) {
  std::optional<PngHeader> header = png_header(png);
  ASSERT_TRUE(header.has_value()) << what << " is not a PNG";
  EXPECT_EQ(header->width, size) << what;
  EXPECT_EQ(header->height, size) << what;
  EXPECT_EQ(header->bit_depth, 8) << what;
  // In PNG, color type 6 is truecolour with alpha; with the bit depth of 8 checked above that
  // makes four bytes for each pixel.
  EXPECT_EQ(header->color_type, 6) << what << " is not RGBA";
}

TEST(VanillaTemplate, WritesExactlyItsTreeForEachManagerAndVersion) {
  // The paths written whichever manager is chosen. The pnpm and npm cases add package.json to
  // them, while the cargo case must come out without it.
  const std::set<std::string> common = {
      ".vscode/extensions.json",
      "README.md",
      ".gitignore",
      "src/index.html",
      "src/main.js",
      "src/styles.css",
      "src/assets/javascript.svg",
      "src/assets/kodra.svg",
  };
  std::set<std::string> with_package = common;
  with_package.insert("package.json");
  const struct {
    PackageManager manager;
    // Points at one of the two local sets above, so those must outlive the table.
    const std::set<std::string>* paths;
  } cases[] = {
      {PackageManager::kCargo, &common},
      {PackageManager::kPnpm, &with_package},
      {PackageManager::kNpm, &with_package},
  };
  for (const auto& c : cases) {
    for (FrameworkVersion version : FrameworkVersion::all()) {
      testing::expect_tree(Template::kVanilla, c.manager, version, *c.paths);
    }
  }
}

TEST(VanillaTemplate, VersionOneConfigServesTheSourceDirectoryWithTheGlobalObject) {
  ProjectFiles files = render_vanilla(PackageManager::kNpm, FrameworkVersion::kV1);
  JsonValue config = json_of(files["src-kodra/kodra.conf.json"]);
  // The keys are compared as a list, so an extra key, a missing one and a changed order all fail.
  EXPECT_EQ(config.keys(), (std::vector<std::string>{"$schema", "build", "package", "kodra"}));
  EXPECT_EQ(config.string_at("$schema"), "https://kodra.app/schema/config-v1.json");

  const JsonValue* build = config.find("build");
  // find gives a pointer that is dereferenced next, so the test must stop here when the member is
  // absent. The same guard stands before the other nested lookups.
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->keys(), (std::vector<std::string>{"devPath", "distDir", "withGlobalKodra"}));
  // Seen from src-kodra, where the configuration is written, ../src is the directory that holds
  // index.html. Both paths name it, so the sources themselves are what is served and what is
  // packed.
  EXPECT_EQ(build->string_at("devPath"), "../src");
  EXPECT_EQ(build->string_at("distDir"), "../src");
  const JsonValue* global = build->find("withGlobalKodra");
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->kind, JsonValue::kBool);
  EXPECT_TRUE(global->boolean);

  const JsonValue* package = config.find("package");
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->string_members(), (std::vector<std::pair<std::string, std::string>>{
                                           {"productName", "kodra-app"}, {"version", "0.1.0"}}));
  const JsonValue* kodra = config.find("kodra");
  ASSERT_NE(kodra, nullptr);
  EXPECT_EQ(kodra->keys(),
            (std::vector<std::string>{"allowlist", "windows", "security", "bundle"}));
  const JsonValue* bundle = kodra->find("bundle");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->string_at("identifier"), "com.kodra-app.app");
}

TEST(VanillaTemplate, VersionTwoConfigHasOnlyTheFrontendDistInItsBuild) {
  // Cargo projects have no package.json and pnpm projects do, yet both must get the same
  // configuration: the vanilla pages need no command from a package manager before they can be
  // shown.
  for (PackageManager manager : {PackageManager::kCargo, PackageManager::kPnpm}) {
    SCOPED_TRACE(std::string(manager.name()));
    ProjectFiles files = render_vanilla(manager, FrameworkVersion::kV2);
    JsonValue config = json_of(files["src-kodra/kodra.conf.json"]);
    // A nested object appears in this list as the text "<object>", so the check covers the names,
    // the order and the kind of the top-level members without going down into them. The build and
    // app objects are opened separately below.
    EXPECT_EQ(config.string_members(), (std::vector<std::pair<std::string, std::string>>{
                                           {"$schema", "https://kodra.app/schema/config-v2.json"},
                                           {"productName", "kodra-app"},
                                           {"version", "0.1.0"},
                                           {"identifier", "com.kodra-app.app"},
                                           {"build", "<object>"},
                                           {"app", "<object>"},
                                           {"bundle", "<object>"}}));
    const JsonValue* build = config.find("build");
    ASSERT_NE(build, nullptr);
    // One exact pair also proves what is absent: no dev command, build command or dev URL was
    // written.
    EXPECT_EQ(build->string_members(),
              (std::vector<std::pair<std::string, std::string>>{{"frontendDist", "../src"}}));
    const JsonValue* app = config.find("app");
    ASSERT_NE(app, nullptr);
    // In version 2 the withGlobalKodra switch sits under app, while the version 1 test above finds
    // it under build.
    EXPECT_EQ(app->keys(), (std::vector<std::string>{"withGlobalKodra", "windows", "security"}));
  }
}

TEST(VanillaTemplate, CapabilitiesGrantTheCoreAndOpenerDefaults) {
  ProjectFiles files = render_vanilla(PackageManager::kPnpm, FrameworkVersion::kV2);
  JsonValue capability = json_of(files["src-kodra/capabilities/default.json"]);
  EXPECT_EQ(capability.string_at("identifier"), "default");
  EXPECT_EQ(capability.string_at("$schema"), "../gen/schemas/desktop-schema.json");
  const JsonValue* permissions = capability.find("permissions");
  ASSERT_NE(permissions, nullptr);
  std::vector<std::string> granted;
  // Each permission is taken by its text and kept in file order, so the comparison below also
  // fixes the order and the number of permissions.
  for (const JsonValue& item : permissions->items) granted.push_back(item.text);
  EXPECT_EQ(granted, (std::vector<std::string>{"core:default", "opener:default"}));
}

TEST(VanillaTemplate, PackageManifestNamesOnlyTheCliOfTheVersion) {
  const struct {
    FrameworkVersion version;
    const char* cli;
  } cases[] = {{FrameworkVersion::kV1, "^1"}, {FrameworkVersion::kV2, "^2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cli);
    ProjectFiles files = render_vanilla(PackageManager::kNpm, c.version);
    JsonValue package = json_of(files["package.json"]);
    // The exact key list leaves no room for a "dependencies" member: the only package this
    // manifest asks for is the command line tool.
    EXPECT_EQ(package.keys(), (std::vector<std::string>{"name", "private", "version", "type",
                                                        "scripts", "devDependencies"}));
    EXPECT_EQ(package.string_at("name"), "kodra-app");
    EXPECT_EQ(package.string_at("type"), "module");
    const JsonValue* scripts = package.find("scripts");
    const JsonValue* dev = package.find("devDependencies");
    // Both pointers are checked in one step, since each of them is dereferenced below.
    ASSERT_TRUE(scripts && dev);
    EXPECT_EQ(scripts->string_members(),
              (std::vector<std::pair<std::string, std::string>>{{"kodra", "kodra"}}));
    EXPECT_EQ(dev->string_members(),
              (std::vector<std::pair<std::string, std::string>>{{"@kodra-apps/cli", c.cli}}));
  }
}

// The native side must agree with itself: the binary calls the library under the name that
// Cargo.toml gives it, and version 1 keeps its command in main.rs.
TEST(VanillaTemplate, NativeSourcesFollowTheVersion) {
  ProjectFiles v2 = render_vanilla(PackageManager::kCargo, FrameworkVersion::kV2);
  // The library name is the package name with its hyphens turned into underscores and "_lib"
  // added, so kodra-app becomes kodra_app_lib. main.rs has to call exactly this name, which the
  // check on run() below confirms.
  EXPECT_NE(v2["src-kodra/Cargo.toml"].find("name = \"kodra_app_lib\"\n"), std::string::npos);
  EXPECT_NE(v2["src-kodra/Cargo.toml"].find("kodra-plugin-opener = \"2\""), std::string::npos);
  // The absent [features] section belongs to version 1, whose manifest must hold the
  // custom-protocol feature instead.
  EXPECT_EQ(v2["src-kodra/Cargo.toml"].find("[features]"), std::string::npos);
  EXPECT_NE(v2["src-kodra/src/main.rs"].find("kodra_app_lib::run()"), std::string::npos);
  EXPECT_NE(v2["src-kodra/src/lib.rs"].find(".plugin(kodra_plugin_opener::init())"),
            std::string::npos);
  // The page reaches the native side through the global object, and the member to read differs:
  // core in version 2 and kodra in version 1. A page with the wrong one would find no functions to
  // call.
  EXPECT_NE(v2["src/main.js"].find("window.__KODRA__.core;"), std::string::npos);

  // Version 1 has neither the library nor the opener plugin, so their traces must be missing from
  // the manifest, and the greeting is looked for in main.rs.
  ProjectFiles v1 = render_vanilla(PackageManager::kCargo, FrameworkVersion::kV1);
  EXPECT_EQ(v1["src-kodra/Cargo.toml"].find("[lib]"), std::string::npos);
  EXPECT_EQ(v1["src-kodra/Cargo.toml"].find("opener"), std::string::npos);
  EXPECT_NE(v1["src-kodra/Cargo.toml"].find("custom-protocol = [\"kodra/custom-protocol\"]\n"),
            std::string::npos);
  EXPECT_NE(v1["src-kodra/src/main.rs"].find("You've been greeted from Rust!"), std::string::npos);
  EXPECT_NE(v1["src/main.js"].find("window.__KODRA__.kodra;"), std::string::npos);
  EXPECT_NE(v1["src/main.js"].find("https://kodra.app/v1/docs/commands/"), std::string::npos);
}

TEST(VanillaTemplate, SharedAssetsLandAfterTheTemplatesOwnBytes) {
  ProjectFiles files = render_vanilla(PackageManager::kPnpm, FrameworkVersion::kV2);
  EXPECT_EQ(files["src/assets/kodra.svg"], stored("_assets_/kodra.svg"));
  // The two stylesheets are joined with the template's own rules first. The order matters in CSS:
  // between rules of equal specificity the later one wins, so swapping the parts could change how
  // the page looks.
  EXPECT_EQ(files["src/styles.css"],
            stored("template-vanilla/src/styles.css") + stored("_assets_/styles.css"));
}

// Every subset of the optional entries must still be valid JSON, with each entry present
// exactly when its variable is set and without blank lines left behind.
TEST(BaseTemplate, ConfigStaysValidJsonForEveryCombinationOfOptionalEntries) {
  const struct {
    const char* path;
    const char* object;             // where withGlobalKodra lives
    std::vector<std::string> keys;  // build keys for dev command, build command, dev url
  } configs[] = {
      {"_base_/src-kodra/%(v1)%kodra.conf.json.lte",
       "build",
       {"beforeDevCommand", "beforeBuildCommand", "devPath"}},
      {"_base_/src-kodra/%(v2)%kodra.conf.json.lte",
       "app",
       {"beforeDevCommand", "beforeBuildCommand", "devUrl"}},
  };
  const char* variables[] = {"before_dev_command", "before_build_command", "dev_url"};
  for (const auto& config : configs) {
    // The path is the key in the embedded store, with %(v1)% and .lte as plain parts of the name.
    // The source is read directly and rendered alone, so that variable sets can be tried which a
    // whole project render might not produce.
    const std::string source = stored(config.path);
    ASSERT_FALSE(source.empty()) << config.path;
    // Bits 0 to 2 switch the three optional build entries and bit 3 switches the global object.
    // Mask 5 is binary 0101: the dev command and the dev URL are set, the build command is empty
    // and with_global_kodra is "false", so exactly the first and third keys must appear.
    for (unsigned mask = 0; mask < 16; ++mask) {
      SCOPED_TRACE(std::string(config.path) + " with mask " + std::to_string(mask));
      lte::Variables values = {
          {"package_name", "kodra-app"},
          {"identifier", "com.kodra.app"},
          {"lib_name", "kodra_app_lib"},
          {"frontend_dist", "../dist"},
          {"with_global_kodra", mask & 8 ? "true" : "false"},
          {"v1", "true"},
          {"v2", "false"},
      };
      // An entry that is switched off is still given as an empty string, so the template sees each
      // variable defined in every round.
      for (int i = 0; i < 3; ++i) values[variables[i]] = mask & (1u << i) ? "value" : "";
      Result<std::string> text = lte::render(source, values);
      ASSERT_TRUE(text.has_value()) << text.error().to_string();
      EXPECT_EQ(text->find("\n\n"), std::string::npos) << *text;
      JsonValue json = json_of(*text);
      const JsonValue* build = json.find("build");
      // For version 1 the holder is the build object itself; for version 2 it is app. Both are
      // needed below, so a missing one ends the test.
      const JsonValue* holder = json.find(config.object);
      ASSERT_TRUE(build && holder);
      for (int i = 0; i < 3; ++i) {
        const JsonValue* entry = build->find(config.keys[i]);
        // The comparison works both ways: an entry that is set must be present, and one that is
        // not set must be left out altogether, with an empty value not being enough.
        EXPECT_EQ(entry != nullptr, (mask & (1u << i)) != 0) << config.keys[i];
        if (entry) {
          EXPECT_EQ(entry->text, "value");
        }
      }
      EXPECT_EQ(holder->find("withGlobalKodra") != nullptr, (mask & 8) != 0);
    }
  }
}

// The comment lines whose wording and links are free; every other line is fixed.
constexpr std::string_view kAnyComment = "# *";

TEST(BaseTemplate, CargoManifestListsItsSectionsLineByLine) {
  const std::vector<std::string> package = {
      "[package]",
      "name = \"my-desk-app\"",
      "version = \"0.1.0\"",
      "description = \"A Kodra App\"",
      "authors = [\"you\"]",
      "edition = \"2021\"",
      "",
      std::string(kAnyComment),
      "",
  };
  const std::vector<std::string> serde = {
      "serde = { version = \"1\", features = [\"derive\"] }",
      "serde_json = \"1\"",
  };
  // Takes the first list by value and returns it with the second appended, so calls can be nested
  // without changing package or serde, which both cases share.
  auto join = [](std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  const struct {
    FrameworkVersion version;
    std::vector<std::string> lines;
  } cases[] = {
      {FrameworkVersion::kV1,
       join(join(package,
                 {"[build-dependencies]", "kodra-build = { version = \"1\", features = [] }", "",
                  "[dependencies]", "kodra = { version = \"1\", features = [\"shell-open\"] }"}),
            join(serde, {"", "[features]",
                         "# This feature is used for production builds or when a dev server is "
                         "not specified, DO NOT REMOVE!!",
                         "custom-protocol = [\"kodra/custom-protocol\"]"}))},
      {FrameworkVersion::kV2,
       join(join(package,
                 {"[lib]", std::string(kAnyComment), std::string(kAnyComment),
                  std::string(kAnyComment), "name = \"my_desk_app_lib\"",
                  "crate-type = [\"staticlib\", \"cdylib\", \"rlib\"]", "", "[build-dependencies]",
                  "kodra-build = { version = \"2\", features = [] }", "", "[dependencies]",
                  "kodra = { version = \"2\", features = [] }", "kodra-plugin-opener = \"2\""}),
            serde)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version.number());
    // The name my-desk-app differs from the name other tests expect by default, so a name written
    // into the template as fixed text would show up here.
    Result<ProjectFiles> files = testing::render_project(Template::kVanilla, PackageManager::kCargo,
                                                         c.version, "my-desk-app");
    ASSERT_TRUE(files.has_value()) << files.error().to_string();
    const std::string& toml = (*files)["src-kodra/Cargo.toml"];
    // lines_of gives the same lines with or without a final newline, so the newline needs a check
    // of its own.
    EXPECT_TRUE(toml.ends_with("\n")) << toml;
    const std::vector<std::string> lines = lines_of(toml);
    // The loop indexes both lists with the same i, so their lengths must agree before it starts.
    ASSERT_EQ(lines.size(), c.lines.size()) << toml;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (c.lines[i] == kAnyComment) {
        EXPECT_TRUE(lines[i].starts_with("# ")) << "line " << i + 1 << ": " << lines[i];
      } else {
        EXPECT_EQ(lines[i], c.lines[i]) << "line " << i + 1;
      }
    }
    if (c.version == FrameworkVersion::kV2) {
      // The library's comment explains the suffix and ends with the Windows issue's link.
      const std::size_t lib = toml.find("[lib]\n");
      // The search for "name = " starts at [lib] because the [package] section above has a name
      // line too. What is cut out is the section heading with its comment lines.
      const std::string comment = toml.substr(lib, toml.find("name = ", lib) - lib);
      EXPECT_NE(comment.find("`_lib`"), std::string::npos) << comment;
      // Index 12 is the last of the three comment lines: the package part fills 0 to 8, [lib] is 9
      // and the comments are 10 to 12. A line added to the package part moves this index.
      EXPECT_NE(lines[12].find("Windows"), std::string::npos) << lines[12];
      EXPECT_NE(lines[12].find("https://"), std::string::npos) << lines[12];
    }
  }
}

TEST(BaseTemplate, NativeSourcesHoldTheCommandAndTheBuilder) {
  const std::string header =
      "// Prevents additional console window on Windows in release, DO NOT REMOVE!!\n"
      "#![cfg_attr(not(debug_assertions), windows_subsystem = \"windows\")]\n\n";
  const std::string greet =
      "#[kodra::command]\n"
      "fn greet(name: &str) -> String {\n"
      "    format!(\"Hello, {}! You've been greeted from Rust!\", name)\n"
      "}\n";
  // The closing calls of the builder chain, shared by version 1's main.rs and version 2's lib.rs.
  // They stand last in both lists because run has to follow the registration of the command
  // handler.
  const std::vector<std::string> runs = {
      ".invoke_handler(kodra::generate_handler![greet])\n",
      ".run(kodra::generate_context!())\n",
      ".expect(\"error while running kodra application\");\n",
  };
  auto then = [](std::vector<std::string> parts, const std::vector<std::string>& more) {
    parts.insert(parts.end(), more.begin(), more.end());
    return parts;
  };
  const struct {
    FrameworkVersion version;
    std::string path;
    std::vector<std::string> parts;  // in file order
  } cases[] = {
      {FrameworkVersion::kV1, "src-kodra/src/main.rs",
       then({header, "// ", "https://kodra.app/v1/", "\n" + greet, "\nfn main() {\n",
             "kodra::Builder::default()\n"},
            runs)},
      {FrameworkVersion::kV2,
       "src-kodra/src/main.rs",
       {header + "fn main() {\n    my_desk_app_lib::run()\n}\n"}},
      {FrameworkVersion::kV2, "src-kodra/src/lib.rs",
       then({"// ", "https://kodra.app/docs/", "\n" + greet,
             "\n#[cfg_attr(mobile, kodra::mobile_entry_point)]\npub fn run() {\n",
             "kodra::Builder::default()\n", ".plugin(kodra_plugin_opener::init())\n"},
            runs)},
      {FrameworkVersion::kV1, "src-kodra/build.rs", {"fn main() {\n    kodra_build::build()\n}\n"}},
      {FrameworkVersion::kV2, "src-kodra/build.rs", {"fn main() {\n    kodra_build::build()\n}\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " under v" + std::string(c.version.number()));
    Result<ProjectFiles> files =
        testing::render_project(Template::kVanilla, PackageManager::kNpm, c.version, "my-desk-app");
    ASSERT_TRUE(files.has_value()) << files.error().to_string();
    const std::string& source = (*files)[c.path];
    // The first part must open the file. For main.rs this matters to Rust as well: an attribute
    // written as #![...] applies to the whole crate and has to come before the first item.
    EXPECT_TRUE(source.starts_with(c.parts.front())) << source;
    // Only the listed parts are fixed, so the wording of a comment between them may change. The
    // command's text ends with a newline and the part after it begins with one, so a blank line
    // has to separate the two.
    expect_in_order(source, c.parts);
    EXPECT_TRUE(source.ends_with("\n}\n")) << source;
    // Version 1 has no library: its binary holds the command and registers no plugin.
    if (c.version == FrameworkVersion::kV1) {
      EXPECT_EQ(source.find("plugin"), std::string::npos);
      EXPECT_EQ(source.find("_lib"), std::string::npos);
    }
  }
}

TEST(BaseTemplate, RepositoryFileAndCapabilities) {
  Result<ProjectFiles> files = testing::render_project(Template::kVanilla, PackageManager::kNpm,
                                                       FrameworkVersion::kV2, "my-desk-app");
  ASSERT_TRUE(files.has_value()) << files.error().to_string();
  // The leading slash ties each pattern to the src-kodra directory. The ignored /gen/schemas is
  // also where the capability file's $schema path leads: ../gen/schemas seen from
  // src-kodra/capabilities.
  EXPECT_EQ((*files)["src-kodra/.gitignore"],
            "# Generated by Cargo\n"
            "# will have compiled files and executables\n"
            "/target/\n"
            "\n"
            "# Generated by Kodra\n"
            "# will have schema files for capabilities auto-completion\n"
            "/gen/schemas\n");
  JsonValue capability = json_of((*files)["src-kodra/capabilities/default.json"]);
  // The whole file is compared as compact text, so an added member or a changed order fails too,
  // while indentation is free.
  EXPECT_EQ(compact(capability),
            "{\"$schema\":\"../gen/schemas/desktop-schema.json\",\"identifier\":\"default\","
            "\"description\":\"Capability for the main window\",\"windows\":[\"main\"],"
            "\"permissions\":[\"core:default\",\"opener:default\"]}");
}

// The fixed parts of both configuration files, subtree by subtree.
TEST(BaseTemplate, ConfigHoldsTheWindowSecurityAndBundleEntries) {
  // The window entry is the same in both versions, with the package name as its title. It sits
  // under kodra in version 1 and under app in version 2.
  const std::string window = R"([{"title":"my-desk-app","width":800,"height":600}])";
  const std::string icons =
      R"(["icons/32x32.png","icons/128x128.png","icons/128x128@2x.png","icons/icon.icns",)"
      R"("icons/icon.ico"])";
  const struct {
    FrameworkVersion version;
    std::vector<std::string> path;  // member names from the top
    std::string expected;
  } cases[] = {
      {FrameworkVersion::kV1, {"package"}, R"({"productName":"my-desk-app","version":"0.1.0"})"},
      {FrameworkVersion::kV1,
       {"kodra", "allowlist"},
       R"({"all":false,"shell":{"all":false,"open":true}})"},
      {FrameworkVersion::kV1, {"kodra", "windows"}, window},
      {FrameworkVersion::kV1, {"kodra", "security"}, R"({"csp":null})"},
      {FrameworkVersion::kV1,
       {"kodra", "bundle"},
       R"({"active":true,"targets":"all","identifier":"com.my-desk-app.app","icon":)" + icons +
           "}"},
      {FrameworkVersion::kV2, {"productName"}, R"("my-desk-app")"},
      {FrameworkVersion::kV2, {"version"}, R"("0.1.0")"},
      {FrameworkVersion::kV2, {"identifier"}, R"("com.my-desk-app.app")"},
      {FrameworkVersion::kV2, {"app", "windows"}, window},
      {FrameworkVersion::kV2, {"app", "security"}, R"({"csp":null})"},
      {FrameworkVersion::kV2,
       {"bundle"},
       R"({"active":true,"targets":"all","icon":)" + icons + "}"},
  };
  for (const auto& c : cases) {
    std::string where;
    // Joins the member names for the failure message: {"kodra", "security"} reads as
    // "/kodra/security".
    for (const std::string& key : c.path) where += "/" + key;
    SCOPED_TRACE(where + " under v" + std::string(c.version.number()));
    Result<ProjectFiles> files =
        testing::render_project(Template::kVanilla, PackageManager::kNpm, c.version, "my-desk-app");
    ASSERT_TRUE(files.has_value()) << files.error().to_string();
    JsonValue config = json_of((*files)["src-kodra/kodra.conf.json"]);
    // Walks down one member name at a time, beginning at the document itself. The assertion stops
    // before a null pointer could be followed, and names the key that was not found. The pointers
    // lead into config, so it must stay alive until the comparison.
    const JsonValue* value = &config;
    for (const std::string& key : c.path) {
      value = value->find(key);
      ASSERT_NE(value, nullptr) << key;
    }
    EXPECT_EQ(compact(*value), c.expected);
  }
}

TEST(BaseTemplate, IconsAreTheStoredRgbaImagesInTheirSizes) {
  const struct {
    const char* name;
    std::uint32_t size;
  } pngs[] = {
      {"32x32.png", 32},
      {"128x128.png", 128},
      {"128x128@2x.png", 256},
      {"icon.png", 512},
      {"Square30x30Logo.png", 30},
      {"Square44x44Logo.png", 44},
      {"Square71x71Logo.png", 71},
      {"Square89x89Logo.png", 89},
      {"Square107x107Logo.png", 107},
      {"Square142x142Logo.png", 142},
      {"Square150x150Logo.png", 150},
      {"Square284x284Logo.png", 284},
      {"Square310x310Logo.png", 310},
      {"StoreLogo.png", 50},
  };
  ProjectFiles files = render_vanilla(PackageManager::kCargo, FrameworkVersion::kV1);
  for (const auto& png : pngs) {
    const std::string name = std::string("src-kodra/icons/") + png.name;
    // Equality with the stored bytes shows that the renderer copied the image without treating it
    // as template text, which could damage binary data.
    EXPECT_EQ(files[name], stored("_base_/" + name)) << name;
    expect_rgba_png(files[name], png.size, name);
  }
  for (const char* container : {"icon.ico", "icon.icns"}) {
    const std::string name = std::string("src-kodra/icons/") + container;
    // Both sides of the next comparison could be empty if the file were missing, so presence is
    // checked first. What is inside the two containers is examined by the tests below.
    EXPECT_FALSE(files[name].empty()) << name;
    EXPECT_EQ(files[name], stored("_base_/" + name)) << name;
  }
}

TEST(BaseTemplate, IcoHoldsFourPngImages) {
  const std::string ico = stored("_base_/src-kodra/icons/icon.ico");
  // The ICO header takes 6 bytes: a reserved word, the type and the number of images. Sizes are
  // asserted before the reads, because le does no bounds check.
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le(ico, 0, 2), 0u);
  EXPECT_EQ(le(ico, 2, 2), 1u);  // icon, not cursor
  ASSERT_EQ(le(ico, 4, 2), 4u);
  // Each of the four directory entries takes 16 bytes, so the header and the directory need 6 + 64
  // = 70 bytes.
  ASSERT_GE(ico.size(), 6u + 4 * 16);
  const std::uint32_t sizes[] = {16, 32, 128, 256};
  for (int i = 0; i < 4; ++i) {
    // Entries follow the header directly: image 0 is described at byte 6 and image 3 at 54. Within
    // an entry the width is at 0, the height at 1, the data length at 8 and the data offset at 12.
    const std::size_t entry = 6 + 16 * i;
    // A width or height byte of 0 stands for 256.
    const std::uint32_t width = le(ico, entry, 1) == 0 ? 256 : le(ico, entry, 1);
    const std::uint32_t height = le(ico, entry + 1, 1) == 0 ? 256 : le(ico, entry + 1, 1);
    EXPECT_EQ(width, sizes[i]);
    EXPECT_EQ(height, sizes[i]);
    const std::uint32_t length = le(ico, entry + 8, 4);
    const std::uint32_t offset = le(ico, entry + 12, 4);
    // The sum is made in 64 bits, since two 32-bit values could wrap around to a small number and
    // pass. It has to hold before substr, which throws when the offset lies beyond the end.
    ASSERT_LE(std::uint64_t{offset} + length, ico.size()) << "image " << i;
    // The directory only claims a size; the PNG's own header has to confirm it, so that both
    // descriptions of an image agree.
    expect_rgba_png(std::string_view(ico).substr(offset, length), sizes[i],
                    "ico image " + std::to_string(i));
  }
}

TEST(BaseTemplate, IcnsHoldsOneIc09Image) {
  const std::string icns = stored("_base_/src-kodra/icons/icon.icns");
  // The smallest file with one entry has 16 bytes: the magic word and total length, then the
  // entry's type and length.
  ASSERT_GE(icns.size(), 16u);
  EXPECT_EQ(icns.substr(0, 4), "icns");
  EXPECT_EQ(be32(icns, 4), icns.size());
  EXPECT_EQ(icns.substr(8, 4), "ic09");
  // An entry's length counts its own 8-byte header but not the file's. In a file of 1000 bytes a
  // single entry must therefore say 992; anything less would leave room for another one.
  EXPECT_EQ(be32(icns, 12), icns.size() - 8) << "a second entry follows the first";
  // The image data starts after both 8-byte headers and runs to the end of the file.
  expect_rgba_png(std::string_view(icns).substr(16), 512, "ic09 image");
}

TEST(SharedAssets, StoreHoldsTheLogosAndTheFavicon) {
  for (const char* logo : {"kodra.svg", "vite.svg", "vue.svg", "react.svg", "solid.svg",
                           "preact.svg", "svelte.svg", "styles.css"}) {
    EXPECT_FALSE(stored(std::string("_assets_/") + logo).empty()) << logo;
  }
  // The logos are whole SVG documents, which the pages load as images.
  for (const char* logo :
       {"kodra.svg", "vite.svg", "vue.svg", "react.svg", "solid.svg", "preact.svg", "svelte.svg"}) {
    const std::string svg = stored(std::string("_assets_/") + logo);
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"")) << logo;
    // The closing tag and newline at the very end show that the document was not cut short.
    EXPECT_TRUE(svg.ends_with("</svg>\n")) << logo;
  }
  EXPECT_NE(stored("_assets_/kodra.svg").find("width=\"206\" height=\"231\""), std::string::npos);
  expect_rgba_png(stored("_assets_/svelte.png"), 128, "svelte.png");
}

// `text` with each line's surrounding spaces and the blank lines around it removed.
std::string trimmed_lines(std::string_view text) {
  std::string out;
  for (const std::string& line : lines_of(std::string(text))) {
    const std::size_t first = line.find_first_not_of(' ');
    // A line of nothing but spaces is dropped wherever it stands, so "\n\n  input,\n  button "
    // becomes "input,\nbutton". Past this point the line has a character that is not a space, so
    // the search for the last one below cannot fail. Tabs are kept.
    if (first == std::string::npos) continue;
    if (!out.empty()) out += '\n';
    out += line.substr(first, line.find_last_not_of(' ') - first + 1);
  }
  return out;
}

// The body of the rule whose selector (its lines trimmed) is `selector`, at the top level of
// `css`; "<no rule: ...>" when there is none.
std::string css_rule(const std::string& css, const std::string& selector) {
  // Counts braces and treats text at depth 0 as a selector. A rule inside an @media block is
  // therefore not found in the whole stylesheet; the caller first takes the body of that block and
  // searches it with this same function.
  int depth = 0;
  std::size_t head = 0;  // where the selector of the next top-level rule starts
  for (std::size_t i = 0; i < css.size(); ++i) {
    if (css[i] == '{') {
      // The depth has to rise for each opening brace, match or not, so depth++ stands first in the
      // condition. The selector is compared only for a brace that opens a top-level rule.
      if (depth++ == 0 && trimmed_lines(std::string_view(css).substr(head, i - head)) == selector) {
        const std::size_t body = i + 1;
        // Starts just behind the opening brace with depth at 1 and runs until the matching brace
        // brings it to 0, so nested rules stay inside the returned body.
        for (++i; i < css.size() && depth > 0; ++i) {
          depth += css[i] == '{' ? 1 : css[i] == '}' ? -1 : 0;
        }
        // The loop steps once more after the closing brace, hence the - 1. In "a{b}" the body
        // starts at 2 and i ends at 4, which gives one character, "b".
        return css.substr(body, i - 1 - body);
      }
    } else if (css[i] == '}' && --depth == 0) {
      // Only the brace that brings the depth back to 0 ends a top-level rule, and the next
      // selector starts right behind it.
      head = i + 1;
    }
  }
  return "<no rule: " + selector + ">";
}

TEST(SharedAssets, StylesheetStylesTheDemoInLightAndDarkSchemes) {
  const std::string css = stored("_assets_/styles.css");
  // If the dark block is missing, this holds the "<no rule: ...>" text. That contains no braces,
  // so each dark lookup below fails with a message that names its own selector.
  const std::string dark = css_rule(css, "@media (prefers-color-scheme: dark)");
  const struct {
    bool in_dark;
    std::string selector;
    std::vector<std::string> declarations;
  } rules[] = {
      {false,
       ":root",
       {"font-family: Inter, ", " sans-serif;", "font-size: 16px;", "line-height: 24px;",
        "font-weight: 400;", "color: #0f0f0f;", "background-color: #f6f6f6;",
        "-webkit-font-smoothing: antialiased;", "-webkit-text-size-adjust: 100%;"}},
      {false,
       ".container",
       {"margin: 0;", "padding-top: 10vh;", "display: flex;", "flex-direction: column;",
        "justify-content: center;", "text-align: center;"}},
      {false, ".logo", {"height: 6em;", "padding: 1.5em;", "transition: filter 0.75s;"}},
      {false, ".logo.kodra:hover", {"filter: drop-shadow(0 0 2em #24c8db);"}},
      {false, ".row", {"display: flex;", "justify-content: center;"}},
      {false, "a", {"font-weight: 500;", "color: #646cff;"}},
      {false, "a:hover", {"color: #535bf2;"}},
      {false, "h1", {"text-align: center;"}},
      {false,
       "input,\nbutton",
       {"border-radius: 8px;", "border: 1px solid transparent;", "padding: 0.6em 1.2em;",
        "background-color: #ffffff;", "box-shadow: ", "outline: none;"}},
      {false, "input:hover,\nbutton:hover", {"border-color: #396cd8;"}},
      {false,
       "input:active,\nbutton:active",
       {"border-color: #396cd8;", "background-color: #e8e8e8;"}},
      {false, "#greet-input", {"margin-right: 5px;"}},
      {true, ":root", {"color: #f6f6f6;", "background-color: #2f2f2f;"}},
      {true, "a:hover", {"color: #24c8db;"}},
      {true, "input,\nbutton", {"color: #ffffff;", "background-color: #0f0f0f98;"}},
      {true, "input:active,\nbutton:active", {"background-color: #0f0f0f69;"}},
  };
  for (const auto& rule : rules) {
    SCOPED_TRACE((rule.in_dark ? "dark " : "") + rule.selector);
    const std::string body = css_rule(rule.in_dark ? dark : css, rule.selector);
    // The line-start check keeps "color" from matching inside "background-color".
    for (const std::string& declaration : rule.declarations) {
      // An entry that begins with a space is a fragment from inside a line, such as "
      // sans-serif;", and is searched as it stands. The others must start their line, so that
      // check is made only for them.
      const bool whole = declaration.front() != ' ';
      const std::string needle = whole ? " " + declaration : declaration;
      const std::size_t at = body.find(needle);
      EXPECT_NE(at, std::string::npos) << declaration << " in\n" << body;
      if (whole && at != std::string::npos) {
        // Both sides are the position of the preceding newline when only spaces stand between it
        // and the declaration. In "\n  color: #fff;" the match is at 2 and both searches give 0.
        // Any other character in between makes the left side larger.
        EXPECT_EQ(body.find_last_not_of(' ', at), body.rfind('\n', at)) << declaration;
      }
    }
  }
}

}  // namespace
}  // namespace kodra
