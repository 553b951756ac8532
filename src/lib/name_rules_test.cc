#include "lib/name_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lib/windows_names.h"
#include "testing/error_testing.h"
#include "testing/render_testing.h"

namespace kodra {
namespace {

TEST(NameRulesTest, ValidPackageNames) {
  const char* valid[] = {
      "my-app", "my_app", "app2", "über-app", "σίσυφος", "_", "_x", "x-",
      "app٣",  // Arabic-Indic digit, after the first character
      "ⅻ",     // letter number, lower-case Roman numeral
      "ǆ",     // lower-case digraph
      "ǅ",     // title case is not upper case
      "ß",
  };
  for (const char* name : valid) EXPECT_TRUE(is_valid_package_name(name)) << name;
}

TEST(NameRulesTest, InvalidPackageNames) {
  const std::string invalid[] = {
      "My-App",
      "2app",
      "my app",
      "my.app",
      "",
      "0",
      "my!app",
      "a+b",
      "a\tb",
      "Ⅻ",        // upper-case letter number
      "Ⓐ",        // upper-case but not a letter category
      "app\xFF",  // malformed UTF-8
      "\xC3",     // truncated sequence
      std::string("a\0b", 3),
      // Cargo takes a package name only when it begins with a letter (XID_Start) or "_" and
      // goes on with letters, digits (XID_Continue), "-" and "_".
      "-x",
      "٣app",  // a digit first, even one outside ASCII
      "a½",    // a number that is no digit
      "ⓐpp",   // alphabetic, but no identifier character
  };
  for (const std::string& name : invalid) {
    EXPECT_FALSE(is_valid_package_name(name)) << ::testing::PrintToString(name);
  }
}

TEST(NameRulesTest, RejectionMessage) {
  EXPECT_EQ(kPackageNameRejection,
            "Package name should only include lowercase alphanumeric character and hyphens \"-\" "
            "and doesn't start with numbers");
}

TEST(NameRulesTest, DerivePackageName) {
  struct Case {
    std::string project_name;
    std::string expected;
  };
  const Case cases[] = {
      {"My App", "my-app"},
      {"123 Foo.Bar", "foobar"},
      {"C:\\Projects\\X", "c-projectsx"},
      {"a/b", "ab"},
      {"...", "kodra-app"},
      {"007", "kodra-app"},
      {"", "kodra-app"},
      {"  Hello World  ", "hello-world"},
      {"\t\u00A0\u3000App\u2003\n", "app"},  // Unicode white space trimmed
      {"a\tb", "a\tb"},                      // inner white space other than " " stays
      {"ΟΔΟΣ", "οδος"},
      {"my!app", "my!app"},
      {"a:b;c~d", "a-b-c-d"},
      {"--1-2x", "x"},
      {"-1-2-", "kodra-app"},
      {"٣App", "٣app"},  // only ASCII digits are stripped
      {"İ", "i̇"},
      {"app\xFF\x80", "app\xFF\x80"},  // malformed bytes pass through
      {"\xC3 X", "\xC3-x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(derive_package_name(c.project_name), c.expected)
        << ::testing::PrintToString(c.project_name);
  }
}

TEST(NameRulesTest, DerivedNameIsNotAlwaysValid) {
  EXPECT_FALSE(is_valid_package_name(derive_package_name("my!app")));
  EXPECT_TRUE(is_valid_package_name(derive_package_name("123 Foo.Bar")));
}

TEST(NameRulesTest, UnwritableCharacters) {
  struct Case {
    std::string value;
    std::string message;  // "success" when the value passes
  };
  const Case cases[] = {
      {"", "success"},
      {"my app", "success"},
      {"My App!", "success"},
      {"a/b/c", "success"},
      {"\u00dcn\u00efcode \u2603", "success"},
      {"it's", "success"},
      {"\u0085\u009b", "success"},  // C1 controls stay: JSON and TOML hold them as they are
      {"\x7e", "success"},
      {"say\"hi", "Name should not include a double quote (\")"},
      {"C:\\Projects", "Name should not include a backslash (\\)"},
      {"tab\tname", "Name should not include a control character (U+0009)"},
      {"\x1b[31mred", "Name should not include a control character (U+001B)"},
      {"line\n", "Name should not include a control character (U+000A)"},
      {std::string("nul\0", 4), "Name should not include a control character (U+0000)"},
      {"\x1f", "Name should not include a control character (U+001F)"},
      {"del\x7f", "Name should not include a control character (U+007F)"},
      // The first offending character is the one named.
      {"a\\b\"c", "Name should not include a backslash (\\)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::error_of(writable_text("Name", c.value)), c.message)
        << ::testing::PrintToString(c.value);
  }
}

// The project name is a path too: Windows separates with "\", so only there a backslash
// passes; names that Windows cannot hold are refused there only, after the characters that
// no file can hold on either system.
TEST(NameRulesTest, AProjectNameFollowsTheRulesOfItsSystem) {
  struct Case {
    std::string value;
    std::string on_linux, on_windows;  // "success" when the value passes
  };
  const std::string backslash = "Name should not include a backslash (\\)";
  const std::string quote = "Name should not include a double quote (\")";
  const Case cases[] = {
      {"my app", "success", "success"},
      {"C:\\Projects\\app", backslash, "success"},
      {"..\\up", backslash, "success"},
      {"a\\b\"c", backslash, quote},
      {"a\\\tb", backslash, "Name should not include a control character (U+0009)"},
      {"con", "success", testing::error_of(windows::holdable_path("Name", "con"))},
      {"apps/LPT1.txt", "success", testing::error_of(windows::holdable_path("Name", "LPT1.txt"))},
      {"ab:c", "success", testing::error_of(windows::holdable_path("Name", "ab:c"))},
      {"a*b", "success", testing::error_of(windows::holdable_path("Name", "a*b"))},
      {"app.", "success", testing::error_of(windows::holdable_path("Name", "app."))},
      {"C:app", "success", testing::error_of(windows::holdable_path("Name", "C:app"))},
      {"nul\"x", quote, quote},
  };
  for (const Case& c : cases) {
    for (HostSystem posix : {HostSystem::kLinux, HostSystem::kMacOS}) {
      EXPECT_EQ(testing::error_of(writable_project_name("Name", c.value, posix)), c.on_linux)
          << c.value;
    }
    EXPECT_EQ(testing::error_of(writable_project_name("Name", c.value, HostSystem::kWindows)),
              c.on_windows)
        << c.value;
  }
}

// The files that a template names after the project: Windows refuses, before anything is
// written, a name it cannot hold, though the project name itself passes; Linux holds them all.
TEST(NameRulesTest, DerivedFileNamesFollowTheRulesOfTheirSystem) {
  struct Case {
    std::string dir, name;
    Template t;
    PackageManager manager;
    std::string on_windows;  // the file's name and why, or "success"
  };
  const std::string device =
      "a name that Windows keeps for a device (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, "
      "CONIN$, CONOUT$, with or without an extension)";
  const Case cases[] = {
      {"/w", "my-app", Template::kBlazor, PackageManager::kDotnet, "success"},
      {"/w", "co-n", Template::kBlazor, PackageManager::kDotnet,
       "Name \"co-n\" would make the file \"src\\CoN.csproj\", " + device},
      // Only the template that names a file after the project makes one.
      {"/w", "co-n", Template::kVanilla, PackageManager::kNpm, "success"},
      {"/w", "com-0", Template::kBlazor, PackageManager::kDotnet,
       "Name \"com-0\" would make the file \"src\\Com0.csproj\", " + device},
      {"/w", "conout-$", Template::kBlazor, PackageManager::kDotnet,
       "Name \"conout-$\" would make the file \"src\\Conout$.csproj\", " + device},
      // A separator at the end is dropped.
      {"/w", "nul-", Template::kBlazor, PackageManager::kDotnet,
       "Name \"nul-\" would make the file \"src\\Nul.csproj\", " + device},
      // The file is named after the directory the project lands in.
      {"/w/a-ux", ".", Template::kBlazor, PackageManager::kDotnet,
       "Name \".\" would make the file \"src\\AUx.csproj\", " + device},
      {"/w/co-n", "../my-app", Template::kBlazor, PackageManager::kDotnet, "success"},
  };
  for (const Case& c : cases) {
    const Project project =
        testing::make_project(c.t, c.manager, FrameworkVersion::kV2, c.dir, c.name);
    EXPECT_EQ(testing::error_of(writable_derived_names("Name", project, HostSystem::kLinux)),
              "success")
        << c.name;
    EXPECT_EQ(testing::error_of(writable_derived_names("Name", project, HostSystem::kWindows)),
              c.on_windows)
        << c.name;
  }
}

TEST(NameRulesTest, DefaultIdentifier) {
  EXPECT_EQ(default_identifier("my-app"), "com.my-app.app");
  EXPECT_EQ(default_identifier(""), "com..app");
}

}  // namespace
}  // namespace kodra
