/*
 * Checks output_name against a table of stored names, each paired with a manager, a version and
 * the expected result. One loop runs the table and compares presence, name and render flag
 * separately, so a failing row does not stop the rows after it. The rows run from whole names and
 * endings through version tags, manager and family words and odd filters to names whose filter
 * never closes.
 */
#include "render/output_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kodra {
namespace {

// One row traced: "%(v1-net-cargo)%x" for cargo on v1 passes the version step, since v1 is the tag
// named, then loses that tag and finds "cargo" among the two words left, which gives "x". The same
// name for kDotnet on v2 is turned down at the version step, although "net" would match the
// manager.
TEST(OutputNameTest, TheRulesOfEveryStoredName) {
  const auto npm = PackageManager::kNpm;
  const auto cargo = PackageManager::kCargo;
  const auto v1 = FrameworkVersion::kV1;
  const auto v2 = FrameworkVersion::kV2;
  struct Case {
    const char* stored;
    PackageManager manager;
    FrameworkVersion version;
    // std::nullopt stands for a file that is not written, which is not the same as an empty name:
    // ".lte" alone loses its four characters and still gives OutputName{"", true}.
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
    // Several rows share a stored name, so the trace adds manager and version to tell them apart.
    SCOPED_TRACE(std::string(c.stored) + " " + std::string(c.manager.name()) + " " +
                 std::string(c.version.tag()));
    std::optional<OutputName> got = output_name(c.stored, c.manager, c.version);
    EXPECT_EQ(got.has_value(), c.expected.has_value());
    // The members are compared only when both sides hold a value, because dereferencing an empty
    // optional is undefined; a difference in presence has been reported just above.
    if (got && c.expected) {
      EXPECT_EQ(got->name, c.expected->name);
      EXPECT_EQ(got->render_content, c.expected->render_content);
    }
  }
}

}  // namespace
}  // namespace kodra
