#include "package_manager/package_manager.h"

#include <gtest/gtest.h>

#include "template/template.h"

namespace kodra {
namespace {

std::string keys(const std::vector<Template>& templates) {
  std::string out;
  for (Template t : templates) {
    if (!out.empty()) out += ',';
    out += t.key();
  }
  return out;
}

TEST(PackageManagerTest, Table) {
  struct Row {
    std::string_view name;
    std::string_view run;
    std::optional<std::string_view> install;
    FrontendLanguage::Id language;
    std::string offered;
    std::string accepted;
    bool node;
  };
  const std::string js_offered = "vanilla,vue,svelte,react,solid,angular,preact";
  const std::string js_accepted =
      "vanilla,vanilla-ts,vue,vue-ts,svelte,svelte-ts,react,react-ts,solid,solid-ts,angular,"
      "preact,preact-ts";
  const std::string cargo = "vanilla,yew,leptos,sycamore,dioxus";
  const Row rows[] = {
      {"cargo", "cargo", std::nullopt, FrontendLanguage::kRust, cargo, cargo, false},
      {"pnpm", "pnpm", "pnpm install", FrontendLanguage::kTypeScriptJavaScript, js_offered,
       js_accepted, true},
      {"yarn", "yarn", "yarn", FrontendLanguage::kTypeScriptJavaScript, js_offered, js_accepted,
       true},
      {"npm", "npm run", "npm install", FrontendLanguage::kTypeScriptJavaScript, js_offered,
       js_accepted, true},
      {"deno", "deno task", "deno install", FrontendLanguage::kTypeScriptJavaScript, js_offered,
       js_accepted, false},
      {"bun", "bun run", "bun install", FrontendLanguage::kTypeScriptJavaScript, js_offered,
       js_accepted, false},
      {"dotnet", "cargo", std::nullopt, FrontendLanguage::kDotNet, "blazor", "blazor", false},
  };
  ASSERT_EQ(PackageManager::all().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    PackageManager manager = PackageManager::all()[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(manager.name(), row.name);
    EXPECT_EQ(manager.run_command(), row.run);
    EXPECT_EQ(manager.install_command(), row.install);
    EXPECT_EQ(manager.language(), row.language);
    EXPECT_EQ(keys(offered_templates(manager)), row.offered);
    EXPECT_EQ(keys(accepted_templates(manager)), row.accepted);
    EXPECT_EQ(manager.is_node(), row.node);
    auto parsed = PackageManager::parse(row.name);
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
