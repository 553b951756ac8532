/*
 * Pins the template table and the rules built on it: keys, bases, menu labels, managers, flavors,
 * compatibility messages and version parsing. Expected values are written out by hand instead of
 * being derived from the table, so a changed row shows up as a failure here. Most comparisons
 * cover order as well as content, which means that reordering templates or managers also calls for
 * a change in these tests.
 */
#include "template/template.h"

#include <gtest/gtest.h>

#include "package_manager/package_manager.h"
#include "template/compatibility.h"
#include "template/flavor.h"
#include "template/framework_version.h"
#include "testing/error_testing.h"

namespace kodra {
namespace {

// The escape codes for green and for reset are spelled out, so that the expected messages do not
// lean on the palette code they check.
const std::string kG = "\x1b[32m";
const std::string kR = "\x1b[0m";

// Joins with a bare comma, so one string comparison checks both which managers are given and their
// order. An empty list gives an empty string.
std::string names(const std::vector<PackageManager>& managers) {
  std::string out;
  for (PackageManager m : managers) {
    if (!out.empty()) out += ',';
    out += m.name();
  }
  return out;
}

TEST(TemplateTest, Table) {
  struct Row {
    std::string_view key;
    std::string_view base;
    std::string_view label_prefix;  // empty: no menu label
    // The names of the managers that may generate the template, in the order `possible_managers`
    // returns them.
    std::string possible;
  };
  const std::string js = "pnpm,yarn,npm,deno,bun";
  const Row rows[] = {
      {"vanilla", "vanilla", "Vanilla", "cargo,pnpm,yarn,npm,deno,bun"},
      {"vanilla-ts", "vanilla", "", js},
      {"vue", "vue", "Vue - (", js},
      {"vue-ts", "vue", "", js},
      {"svelte", "svelte", "Svelte - (", js},
      {"svelte-ts", "svelte", "", js},
      {"react", "react", "React - (", js},
      {"react-ts", "react", "", js},
      {"solid", "solid", "Solid - (", js},
      {"solid-ts", "solid", "", js},
      {"yew", "yew", "Yew - (", "cargo"},
      {"leptos", "leptos", "Leptos - (", "cargo"},
      {"sycamore", "sycamore", "Sycamore - (", "cargo"},
      {"angular", "angular", "Angular - (", js},
      {"preact", "preact", "Preact - (", js},
      {"preact-ts", "preact", "", js},
      {"blazor", "blazor", "Blazor - (", "dotnet"},
      {"dioxus", "dioxus", "Dioxus - (", "cargo"},
  };
  // This has to be an ASSERT: the loop below indexes `Template::all()` by row number and must not
  // run past its end.
  ASSERT_EQ(Template::all().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    Template t = Template::all()[i];
    SCOPED_TRACE(row.key);
    EXPECT_EQ(t.key(), row.key);
    EXPECT_EQ(t.base_template().key(), row.base);
    std::optional<std::string> label = t.menu_label();
    if (row.label_prefix.empty()) {
      EXPECT_FALSE(label.has_value());
    } else if (row.key == "vanilla") {
      // Vanilla has no home page, so its label is compared whole instead of by prefix.
      EXPECT_EQ(label, "Vanilla");
    } else {
      ASSERT_TRUE(label.has_value());
      // `rfind` with position 0 can match only at the start, which makes this a test for a prefix.
      EXPECT_EQ(label->rfind(row.label_prefix, 0), 0u) << *label;
      // The 9 is the eight characters of the scheme plus the closing parenthesis. Being strictly
      // longer means that at least one character of an address stands between them. The length is
      // checked first, so the later reads stay within the label.
      EXPECT_TRUE(label->size() > row.label_prefix.size() + 9 &&
                  label->compare(row.label_prefix.size(), 8, "https://") == 0 &&
                  label->back() == ')')
          << *label;
    }
    EXPECT_EQ(names(possible_managers(t)), row.possible);
    auto parsed = Template::parse(row.key);
    ASSERT_TRUE(parsed.has_value());
    // Together with the key check above, this shows that `key` and `parse` undo each other for
    // every member.
    EXPECT_EQ(*parsed, t);
  }
  // In turn: wrong case, an unknown suffix, the parts swapped, a trailing space and nothing at
  // all.
  for (std::string_view bad : {"React", "react-js", "ts-react", "vue ", ""}) {
    auto parsed = Template::parse(bad);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().to_string(), "\x1b[33m" + std::string(bad) + kR +
                                              " is not a valid template. Valid templates are [" +
                                              colored_template_list() + "]");
  }
}

TEST(TemplateTest, FlavorsAndTheirApplication) {
  struct Case {
    Template base;
    PackageManager manager;
    std::vector<Flavor> flavors;
    // What applying the TypeScript flavor must give. A template without a variant, such as yew,
    // comes back unchanged.
    Template typescript;
  };
  const std::vector<Flavor> both = {Flavor::kTypeScript, Flavor::kJavaScript};
  const Case cases[] = {
      {Template::kVanilla, PackageManager::kNpm, both, Template::kVanillaTs},
      {Template::kVanilla, PackageManager::kCargo, {}, Template::kVanillaTs},
      {Template::kVue, PackageManager::kPnpm, both, Template::kVueTs},
      {Template::kSvelte, PackageManager::kBun, both, Template::kSvelteTs},
      {Template::kReact, PackageManager::kDeno, both, Template::kReactTs},
      {Template::kSolid, PackageManager::kYarn, both, Template::kSolidTs},
      {Template::kPreact, PackageManager::kNpm, both, Template::kPreactTs},
      {Template::kAngular, PackageManager::kNpm, {}, Template::kAngular},
      {Template::kYew, PackageManager::kCargo, {}, Template::kYew},
      {Template::kBlazor, PackageManager::kDotnet, {}, Template::kBlazor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base.key()) + " " + std::string(c.manager.name()));
    auto offered = flavors(c.base, c.manager);
    // The order counts: TypeScript is expected before JavaScript. An empty list means there is no
    // flavor to choose for this pair.
    EXPECT_EQ(std::vector<Flavor>(offered.begin(), offered.end()), c.flavors);
    // `apply_flavor` is not told the manager. Vanilla under cargo therefore still turns into
    // `kVanillaTs`, although `flavors` offers nothing for that pair.
    EXPECT_EQ(apply_flavor(c.base, Flavor::kTypeScript), c.typescript);
    EXPECT_EQ(apply_flavor(c.base, Flavor::kJavaScript), c.base);
  }
  EXPECT_EQ(flavor_label(Flavor::kTypeScript), "TypeScript");
  EXPECT_EQ(flavor_label(Flavor::kJavaScript), "JavaScript");
}

TEST(TemplateTest, CompatibilityMessages) {
  // The separator goes before each item but the first, so an empty list gives an empty string.
  auto green_list = [](std::vector<std::string> items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + kG + item + kR;
    return out;
  };
  // Rebuilds the whole message, line breaks and indentation included; a change to its wording has
  // to be repeated here.
  auto message = [&](std::string t, std::string m, std::vector<std::string> templates,
                     std::vector<std::string> managers) {
    return "the " + kG + t + kR + " template is not suppported for the " + kG + m + kR +
           " package manager\n       possible templates for " + kG + m + kR + " are: [" +
           green_list(templates) +
           "]\n       or maybe you meant to use another package manager\n       possible package "
           "managers for " +
           kG + t + kR + " are: [" + green_list(managers) + "]";
  };
  const std::vector<std::string> js = {"pnpm", "yarn", "npm", "deno", "bun"};
  EXPECT_EQ(
      testing::error_of(require_compatible(Template::kVanilla, PackageManager::kDotnet)),
      message("vanilla", "dotnet", {"blazor"}, {"cargo", "pnpm", "yarn", "npm", "deno", "bun"}));
  // Cargo accepts vanilla but not its TypeScript variant, so the managers suggested here leave
  // cargo out.
  EXPECT_EQ(testing::error_of(require_compatible(Template::kVanillaTs, PackageManager::kCargo)),
            message("vanilla-ts", "cargo", {"vanilla", "yew", "leptos", "sycamore", "dioxus"}, js));
  // The suggested templates are the seven that npm offers in the menu; the "-ts" ones it would
  // also accept are not listed.
  EXPECT_EQ(
      testing::error_of(require_compatible(Template::kYew, PackageManager::kNpm)),
      message("yew", "npm", {"vanilla", "vue", "svelte", "react", "solid", "angular", "preact"},
              {"cargo"}));
  // A "-ts" template passes with npm even though the menu never lists it: compatibility goes by
  // what is accepted, not by what is offered.
  EXPECT_TRUE(require_compatible(Template::kReactTs, PackageManager::kNpm));
  EXPECT_TRUE(require_compatible(Template::kBlazor, PackageManager::kDotnet));
  EXPECT_TRUE(require_compatible(Template::kVanilla, PackageManager::kCargo));
}

TEST(TemplateTest, FrameworkVersionParse) {
  EXPECT_EQ(FrameworkVersion::parse("1").value(), FrameworkVersion::kV1);
  EXPECT_EQ(FrameworkVersion::parse("2").value(), FrameworkVersion::kV2);
  // Only the bare digit counts as a version; a leading zero, a minor part, a prefix or a space
  // makes it unknown.
  for (std::string_view bad : {"01", "2.0", "v2", "3", " 2", ""}) {
    auto parsed = FrameworkVersion::parse(bad);
    ASSERT_FALSE(parsed.has_value()) << bad;
    EXPECT_EQ(parsed.error().to_string(), "unknown Kodra version");
  }
  // The enumerator is wrapped first because a plain enum value has no methods to call.
  EXPECT_EQ(FrameworkVersion(FrameworkVersion::kV1).tag(), "v1");
  EXPECT_EQ(FrameworkVersion(FrameworkVersion::kV2).number(), "2");
}

}  // namespace
}  // namespace kodra
