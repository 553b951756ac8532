// The shared skeleton, the shared assets and the vanilla template, checked through real renders
// of the build's template tree and through the embedded bytes themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded_assets.h"
#include "template/template_tree_testing.h"
#include "utils/lte/lte.h"

namespace kodra {
namespace {

using testing::JsonValue;
using testing::ProjectFiles;

// A path that the store lacks reads as an empty string, just like an empty file, so presence has
// to be checked separately from equality.
std::string stored(std::string_view path) {
  std::optional<EmbeddedFile> file = EmbeddedAssets::templates().get(path);
  return file ? std::string(file->bytes()) : std::string();
}

// The checks here are EXPECT rather than ASSERT because a fatal gtest assertion can only stand in
// a function that returns void. After a failed render the caller carries on with an empty
// ProjectFiles, and its own checks then fail too.
ProjectFiles render_vanilla(PackageManager manager, FrameworkVersion version) {
  Result<ProjectFiles> files = testing::render_project(Template::kVanilla, manager, version);
  EXPECT_TRUE(files.has_value()) << files.error().to_string();
  return files ? *files : ProjectFiles();
}

// Text that does not parse is printed whole after the parser's error, and the caller gets a
// default JsonValue to go on with.
JsonValue json_of(const std::string& text) {
  Result<JsonValue> value = testing::parse_json(text);
  EXPECT_TRUE(value.has_value()) << value.error().to_string() << "\n" << text;
  return value ? *value : JsonValue();
}

// Reads four bytes with the highest first, the order PNG and ICNS use: 00 00 02 00 gives 512.
// There is no bounds check, so the caller must know that at + 4 lies within the bytes.
std::uint32_t be32(std::string_view bytes, std::size_t at) {
  auto b = [&](std::size_t i) {
    // The step through unsigned char matters where char is signed: a byte such as 0x89 would
    // otherwise widen to 0xFFFFFF89 and spoil the higher bytes.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Reads `width` bytes, at most four, with the lowest first, as ICO stores its numbers. The loop
// starts at the last byte and shifts it up: 00 01 with width 2 goes through 1 to 256. Bounds are
// the caller's job here as well.
std::uint32_t le(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  // No byte read from a file can give -1, so the default cannot pass for a real colour type.
  int color_type = -1;
};

// The IHDR of a PNG stream, or nothing when the bytes do not start like one.
std::optional<PngHeader> png_header(std::string_view png) {
  static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  // 33 is the 8-byte signature plus a whole IHDR chunk: 4 for the length, 4 for the type, 13 of
  // data and 4 of checksum. The size test comes first because substr(12, 4) throws on a shorter
  // view and the reads below do not check.
  if (png.size() < 33 || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  // The chunk's data starts at 8 + 4 + 4 = 16: width at 16, height at 20, then one byte each for
  // bit depth and colour type.
  return PngHeader{be32(png, 16), be32(png, 20), static_cast<unsigned char>(png[24]),
                   static_cast<unsigned char>(png[25])};
}

// Checks for a square image of `size` pixels a side with 8 bits per channel; colour type 6 is RGB
// with alpha. The ASSERT leaves only this helper, so the calling test goes on to its next image.
void expect_rgba_png(std::string_view png, std::uint32_t size, const std::string& what) {
  std::optional<PngHeader> header = png_header(png);
  ASSERT_TRUE(header.has_value()) << what << " is not a PNG";
  EXPECT_EQ(header->width, size) << what;
  EXPECT_EQ(header->height, size) << what;
  EXPECT_EQ(header->bit_depth, 8) << what;
  EXPECT_EQ(header->color_type, 6) << what << " is not RGBA";
}

TEST(VanillaTemplate, WritesExactlyItsTreeForEachManagerAndVersion) {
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
  // package.json is the one path that depends on the manager: Cargo projects go without it, pnpm
  // and npm projects have it.
  std::set<std::string> with_package = common;
  with_package.insert("package.json");
  // The cases point at the two sets above instead of copying them; three managers by two versions
  // make six trees.
  const struct {
    PackageManager manager;
    const std::set<std::string>* paths;
  } cases[] = {
      {PackageManager::kCargo, &common},
      {PackageManager::kPnpm, &with_package},
      {PackageManager::kNpm, &with_package},
  };
  for (const auto& c : cases) {
    for (FrameworkVersion version : {FrameworkVersion::kV1, FrameworkVersion::kV2}) {
      testing::expect_tree(Template::kVanilla, c.manager, version, *c.paths);
    }
  }
}

TEST(VanillaTemplate, VersionOneConfigServesTheSourceDirectoryWithTheGlobalObject) {
  ProjectFiles files = render_vanilla(PackageManager::kNpm, FrameworkVersion::kV1);
  JsonValue config = json_of(files["src-kodra/kodra.conf.json"]);
  // Comparing whole vectors pins the order of the keys as well as their names, and an extra key
  // fails the test.
  EXPECT_EQ(config.keys(), (std::vector<std::string>{"$schema", "build", "package", "kodra"}));
  EXPECT_EQ(config.string_at("$schema"), "https://kodra.app/schema/config-v1.json");

  const JsonValue* build = config.find("build");
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->keys(), (std::vector<std::string>{"devPath", "distDir", "withGlobalKodra"}));
  // The path is relative to src-kodra, where the config lies, so it leads to the project's src
  // directory. Development and the built app both use the same plain files.
  EXPECT_EQ(build->string_at("devPath"), "../src");
  EXPECT_EQ(build->string_at("distDir"), "../src");
  const JsonValue* global = build->find("withGlobalKodra");
  ASSERT_NE(global, nullptr);
  // The kind is checked apart from the value so that the string "true" in place of the boolean is
  // caught.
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
  // One manager without a package.json and one with it must both give this config: the vanilla
  // template has no dev or build command to put in `build` either way.
  for (PackageManager manager : {PackageManager::kCargo, PackageManager::kPnpm}) {
    SCOPED_TRACE(std::string(manager.name()));
    ProjectFiles files = render_vanilla(manager, FrameworkVersion::kV2);
    JsonValue config = json_of(files["src-kodra/kodra.conf.json"]);
    // string_members() shows a nested object as "<object>", so this one comparison covers the
    // top-level strings and the presence of the three sections, which are then opened one by one.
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
    EXPECT_EQ(build->string_members(),
              (std::vector<std::pair<std::string, std::string>>{{"frontendDist", "../src"}}));
    const JsonValue* app = config.find("app");
    ASSERT_NE(app, nullptr);
    // Version 2 keeps withGlobalKodra under `app`, whereas version 1 has it under `build`.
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
  // Each permission is expected to be a plain string, whose value JsonValue keeps in `text`.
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
    // The list has no "dependencies" key, so a runtime dependency slipping into the vanilla
    // manifest fails here.
    EXPECT_EQ(package.keys(), (std::vector<std::string>{"name", "private", "version", "type",
                                                        "scripts", "devDependencies"}));
    EXPECT_EQ(package.string_at("name"), "kodra-app");
    EXPECT_EQ(package.string_at("type"), "module");
    const JsonValue* scripts = package.find("scripts");
    const JsonValue* dev = package.find("devDependencies");
    ASSERT_TRUE(scripts && dev);
    EXPECT_EQ(scripts->string_members(),
              (std::vector<std::pair<std::string, std::string>>{{"kodra", "kodra"}}));
    // The CLI's major version follows the framework's, ^1 for version 1 and ^2 for version 2, and
    // no other development dependency may stand beside it.
    EXPECT_EQ(dev->string_members(),
              (std::vector<std::pair<std::string, std::string>>{{"@kodra-apps/cli", c.cli}}));
  }
}

// The native side must agree with itself: the binary calls the library under the name that
// Cargo.toml gives it, and version 1 keeps its command in main.rs.
TEST(VanillaTemplate, NativeSourcesFollowTheVersion) {
  ProjectFiles v2 = render_vanilla(PackageManager::kCargo, FrameworkVersion::kV2);
  EXPECT_NE(v2["src-kodra/Cargo.toml"].find("name = \"kodra_app_lib\"\n"), std::string::npos);
  EXPECT_NE(v2["src-kodra/Cargo.toml"].find("kodra-plugin-opener = \"2\""), std::string::npos);
  // A search that must find nothing would also succeed on an empty file; the searches above that
  // must succeed in the same Cargo.toml rule that out.
  EXPECT_EQ(v2["src-kodra/Cargo.toml"].find("[features]"), std::string::npos);
  EXPECT_NE(v2["src-kodra/src/main.rs"].find("kodra_app_lib::run()"), std::string::npos);
  EXPECT_NE(v2["src-kodra/src/lib.rs"].find(".plugin(kodra_plugin_opener::init())"),
            std::string::npos);
  // The page script takes its functions from the global object, under `core` in version 2 and
  // under `kodra` in version 1.
  EXPECT_NE(v2["src/main.js"].find("window.__KODRA__.core;"), std::string::npos);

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
  // The template's own stylesheet comes first and the shared one follows with nothing in between.
  // The order counts in CSS, where the later of two equally specific rules wins.
  EXPECT_EQ(files["src/styles.css"],
            stored("template-vanilla/src/styles.css") + stored("_assets_/styles.css"));
}

// Every subset of the optional entries must still be valid JSON, with each entry present
// exactly when its variable is set and without blank lines left behind.
TEST(BaseTemplate, ConfigStaysValidJsonForEveryCombinationOfOptionalEntries) {
  // The three keys stand in the same order as `variables` below, since one index and one mask bit
  // serve both. The url's key differs by version: devPath in version 1, devUrl in version 2.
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
    const std::string source = stored(config.path);
    // stored() gives an empty string for a wrong path, so this stops the test before it renders
    // nothing sixteen times.
    ASSERT_FALSE(source.empty()) << config.path;
    // Bits 0 to 2 set the dev command, the build command and the dev url; bit 3 turns on the
    // global object. Mask 5, for example, sets bits 0 and 2: `build` must then hold
    // beforeDevCommand and the url but neither beforeBuildCommand nor, in version 1,
    // withGlobalKodra.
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
      // An optional entry is switched off by an empty value, not by leaving its variable out.
      for (int i = 0; i < 3; ++i) values[variables[i]] = mask & (1u << i) ? "value" : "";
      std::expected<std::string, std::string> text = lte::render(source, values);
      ASSERT_TRUE(text.has_value()) << text.error();
      EXPECT_EQ(text->find("\n\n"), std::string::npos) << *text;
      JsonValue json = json_of(*text);
      const JsonValue* build = json.find("build");
      const JsonValue* holder = json.find(config.object);
      // Both sections must exist even at mask 0, when all the optional entries are gone.
      ASSERT_TRUE(build && holder);
      for (int i = 0; i < 3; ++i) {
        const JsonValue* entry = build->find(config.keys[i]);
        EXPECT_EQ(entry != nullptr, (mask & (1u << i)) != 0) << config.keys[i];
        if (entry) {
          EXPECT_EQ(entry->text, "value");
        }
      }
      // A false setting must drop the entry altogether, not write it with the value false.
      EXPECT_EQ(holder->find("withGlobalKodra") != nullptr, (mask & 8) != 0);
    }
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
    // Equality with the stored bytes shows that rendering passes binary files through unchanged;
    // the header check then shows that they are the right image.
    EXPECT_EQ(files[name], stored("_base_/" + name)) << name;
    expect_rgba_png(files[name], png.size, name);
  }
  // The containers are compared only as whole files here; the next two tests take the stored ones
  // apart.
  for (const char* container : {"icon.ico", "icon.icns"}) {
    const std::string name = std::string("src-kodra/icons/") + container;
    EXPECT_FALSE(files[name].empty()) << name;
    EXPECT_EQ(files[name], stored("_base_/" + name)) << name;
  }
}

TEST(BaseTemplate, IcoHoldsFourPngImages) {
  // An ICO file is a 6-byte header (a zero, the type, the image count), then one 16-byte directory
  // entry per image, then the images.
  const std::string ico = stored("_base_/src-kodra/icons/icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le(ico, 0, 2), 0u);
  EXPECT_EQ(le(ico, 2, 2), 1u);  // icon, not cursor
  ASSERT_EQ(le(ico, 4, 2), 4u);
  // With four images the directory ends at 6 + 64 = 70, so the entry reads in the loop stay inside
  // the file.
  ASSERT_GE(ico.size(), 6u + 4 * 16);
  const std::uint32_t sizes[] = {16, 32, 128, 256};
  for (int i = 0; i < 4; ++i) {
    const std::size_t entry = 6 + 16 * i;
    // A width or height byte of 0 stands for 256.
    const std::uint32_t width = le(ico, entry, 1) == 0 ? 256 : le(ico, entry, 1);
    const std::uint32_t height = le(ico, entry + 1, 1) == 0 ? 256 : le(ico, entry + 1, 1);
    EXPECT_EQ(width, sizes[i]);
    EXPECT_EQ(height, sizes[i]);
    const std::uint32_t length = le(ico, entry + 8, 4);
    const std::uint32_t offset = le(ico, entry + 12, 4);
    // The sum is made in 64 bits because two 32-bit values could wrap round and look small.
    // Stopping here also keeps substr from throwing on an offset past the end.
    ASSERT_LE(std::uint64_t{offset} + length, ico.size()) << "image " << i;
    expect_rgba_png(std::string_view(ico).substr(offset, length), sizes[i],
                    "ico image " + std::to_string(i));
  }
}

TEST(BaseTemplate, IcnsHoldsOneIc09Image) {
  // An ICNS file starts with the magic and its total length, 8 bytes together, followed by entries
  // that each have a 4-byte type and a 4-byte length.
  const std::string icns = stored("_base_/src-kodra/icons/icon.icns");
  ASSERT_GE(icns.size(), 16u);
  EXPECT_EQ(icns.substr(0, 4), "icns");
  EXPECT_EQ(be32(icns, 4), icns.size());
  EXPECT_EQ(icns.substr(8, 4), "ic09");
  // An entry's length counts its own 8-byte header, so a single entry must account for all but the
  // file's first 8 bytes. The image itself begins at 8 + 8 = 16.
  EXPECT_EQ(be32(icns, 12), icns.size() - 8) << "a second entry follows the first";
  expect_rgba_png(std::string_view(icns).substr(16), 512, "ic09 image");
}

TEST(SharedAssets, StoreHoldsTheLogosAndTheFavicon) {
  for (const char* logo : {"kodra.svg", "vite.svg", "vue.svg", "react.svg", "solid.svg",
                           "preact.svg", "svelte.svg", "styles.css"}) {
    EXPECT_FALSE(stored(std::string("_assets_/") + logo).empty()) << logo;
  }
  // The logo's size is matched as literal text, so reordering or reformatting these attributes
  // fails the test even if the picture is the same.
  EXPECT_NE(stored("_assets_/kodra.svg").find("width=\"206\" height=\"231\""), std::string::npos);
  expect_rgba_png(stored("_assets_/svelte.png"), 128, "svelte.png");
}

}  // namespace
}  // namespace kodra
