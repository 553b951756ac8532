/*
 * Pins down the two name conversions with tables of input and output, then compares the key sets
 * of the two variable maps. The map test starts from a default Project and Manifest and looks at
 * names alone, not at the values under them.
 */
#include "render/project_variables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kodra {
namespace {

// "a--b-" becomes "a__b_" before "_lib" is added, hence two underscores ahead of "lib". The Greek
// letters take two bytes each, yet seven letters give seven underscores, because decoding goes by
// character.
TEST(ProjectVariablesTest, LibName) {
  struct Case {
    const char* package;
    const char* lib;
  } cases[] = {
      {"kodra-app", "kodra_app_lib"},   {"a--b-", "a__b__lib"},
      {"plain", "plain_lib"},           {"", "_lib"},
      {"my_app.x-Y", "my_app.x_Y_lib"},
      // Rust wants an ASCII identifier: each character beyond ASCII becomes one "_".
      {"über-app", "_ber_app_lib"},     {"σίσυφος", "________lib"},
      {"app٣", "app__lib"},
  };
  for (const Case& c : cases) EXPECT_EQ(lib_name(c.package), c.lib) << c.package;
}

// In "a--b" the first dash is dropped and asks for a capital; the second is then written in that
// role and ends the request, so "b" stays lower-case and the result is "A-b".
TEST(ProjectVariablesTest, ProjectNamePascalCase) {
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

// Which names each map holds: a name in the wrong map would let a template render that
// must fail, or fail one that must render.
TEST(ProjectVariablesTest, VariableMapsHoldExactlyTheirNames) {
  auto names = [](const lte::Variables& variables) {
    std::set<std::string> out;
    for (const auto& [name, value] : variables) out.insert(name);
    return out;
  };
  EXPECT_EQ(names(manifest_variables(Project{})),
            (std::set<std::string>{"pkg_manager_run_command", "lib_name", "package_name",
                                   "project_name", "identifier", "project_name_pascal_case",
                                   "project_file_argument", "v1", "v2"}));
  // Unset manifest values are rendered as empty text, so value() has a result to give.
  // pkg_manager_run_command and project_file_argument must not appear here: only the manifest's
  // own values can use them.
  EXPECT_EQ(names(template_variables(Project{}, Manifest{}, "").value()),
            (std::set<std::string>{"project_name", "project_name_pascal_case", "project_namespace",
                                   "package_name", "identifier", "before_dev_command",
                                   "before_build_command", "dev_url", "frontend_dist",
                                   "with_global_kodra", "lib_name", "styles", "v1", "v2"}));
}

}  // namespace
}  // namespace kodra
