/*
 * Checks that the package manager tables agree with each other and that the texts built from them
 * keep their exact bytes. Names are parsed back into managers, families and managers are looked up
 * in both directions, and the parse error is compared whole, colour codes included. No test leaves
 * state that another one needs.
 */
#include "package_manager/package_manager.h"

#include <gtest/gtest.h>

#include <set>

namespace kodra {
namespace {

// The names and commands themselves are printed texts, pinned where they are printed: the
// parse error below, the language labels, the help (options_test.cc) and the closing lines
// (next_steps_test.cc). Here the rows are checked against each other.
TEST(PackageManagerTest, EveryNameParsesBackAndEveryFamilyHasAManager) {
  for (FrontendLanguage family : FrontendLanguage::question_order()) {
    EXPECT_FALSE(family.managers().empty()) << family.label();
  }
  std::set<std::string_view> names;
  for (PackageManager manager : PackageManager::all()) {
    SCOPED_TRACE(manager.name());
    EXPECT_TRUE(names.insert(manager.name()).second) << "a second manager has this name";
    auto parsed = PackageManager::parse(manager.name());
    // The next line dereferences the result, so a failed parse has to end the test here.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, manager);
  }
}

TEST(PackageManagerTest, LanguageLabelsInQuestionOrder) {
  std::vector<std::string> labels;
  for (FrontendLanguage family : FrontendLanguage::question_order())
    labels.push_back(family.label());
  EXPECT_EQ(labels,
            (std::vector<std::string>{"TypeScript / JavaScript - (pnpm, yarn, npm, deno, bun)",
                                      "Rust - (cargo)", ".NET - (dotnet)"}));
  // language() and managers() are inverse lookups, so each manager has to turn up in the family it
  // names.
  for (PackageManager manager : PackageManager::all()) {
    auto family = manager.language().managers();
    EXPECT_NE(std::find(family.begin(), family.end(), manager), family.end()) << manager.name();
  }
}

TEST(PackageManagerTest, ParseIsExact) {
  const std::string list =
      "\x1b[32mcargo\x1b[0m, \x1b[32mpnpm\x1b[0m, \x1b[32myarn\x1b[0m, \x1b[32mnpm\x1b[0m, "
      "\x1b[32mdeno\x1b[0m, \x1b[32mbun\x1b[0m, \x1b[32mdotnet\x1b[0m";
  EXPECT_EQ(colored_manager_list(), list);
  // These near misses change case, add a space or cut a name short: "pn" begins pnpm but is
  // refused.
  for (std::string_view bad : {"NPM", " npm", "npm ", "DotNet", ".net", "net", "", "pn"}) {
    auto parsed = PackageManager::parse(bad);
    ASSERT_FALSE(parsed.has_value()) << bad;
    EXPECT_EQ(parsed.error().to_string(),
              "\x1b[33m" + std::string(bad) +
                  "\x1b[0m is not a valid package manager. Valid package mangers are [" + list +
                  "]");
  }
}

}  // namespace
}  // namespace kodra
