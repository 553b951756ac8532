#include "lib/windows_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/error_testing.h"

namespace kodra::windows {
namespace {

const std::string kDeviceClause =
    "a name that Windows keeps for a device (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, "
    "CONIN$, CONOUT$, with or without an extension)";

std::string device(std::string_view quoted) {
  return "Name should not use \"" + std::string(quoted) + "\", " + kDeviceClause;
}

std::string character(std::string_view named) {
  return "Name should not include " + std::string(named) + ", which Windows keeps out of names";
}

const std::string kColon =
    "Name should not include a colon (:) except after the drive letter of a full path (C:\\…)";

TEST(WindowsNamesTest, NamesWindowsHolds) {
  const char* held[] = {
      "app",
      "my app",
      "C:\\Users\\me\\app",
      "c:/Users/me/app",
      "\\\\server\\share\\app",
      "\\\\?\\C:\\app",  // the root's "?" and ":" are the system's own syntax
      "\\app",
      ".",
      "..",
      "..\\..\\app",
      ".\\app",
      "a/./b",
      ".hidden",
      " lead",
      "console",
      "cons",
      "nul-app",
      "connect.txt",
      "xcon",
      "aux2",
      "COM",
      "COM10",
      "LPT00",
      "CONIN",
      "conin$x",
      "CONOUT$$",
      "$conin$",
      "COM\xC2\xB4",  // an acute accent after COM is no superscript digit
      "com1x",
      "a.b.c",
      "été",
  };
  for (const char* name : held) {
    EXPECT_TRUE(holdable_path("Name", name)) << name;
  }
}

TEST(WindowsNamesTest, NamesWindowsCannotHold) {
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      // Devices, in any case, with an extension or trailing spaces, in any component.
      {"con", device("con")},
      {"CON", device("CON")},
      {"Prn", device("Prn")},
      {"aux.txt", device("aux.txt")},
      {"nul.tar.gz", device("nul.tar.gz")},
      {"nul .txt", device("nul .txt")},
      {"COM1", device("COM1")},
      {"com9.log", device("com9.log")},
      {"lpt5", device("lpt5")},
      {"COM0", device("COM0")},
      {"lpt0.txt", device("lpt0.txt")},
      {"CONIN$", device("CONIN$")},
      {"conout$", device("conout$")},
      {"ConOut$.log", device("ConOut$.log")},
      {"x\\conin$ ", device("conin$ ")},
      {"COM\xC2\xB9", device("COM\xC2\xB9")},
      {"lpt\xC2\xB2", device("lpt\xC2\xB2")},
      {"Lpt\xC2\xB3.x", device("Lpt\xC2\xB3.x")},
      {"x\\nul", device("nul")},
      {"x/nul/y", device("nul")},
      {"C:\\Users\\con\\app", device("con")},
      {"..\\aux", device("aux")},
      // Patterns and redirection.
      {"a*b", character("an asterisk (*)")},
      {"what?", character("a question mark (?)")},
      {"<app", character("a less-than sign (<)")},
      {"x\\a>b", character("a greater-than sign (>)")},
      {"a|b", character("a vertical bar (|)")},
      // A colon anywhere but after the drive letter of an absolute path.
      {"ab:c", kColon},
      {"1:app", kColon},
      {"C:\\a:b", kColon},
      {"x/C:\\y", kColon},
      {"\\\\server\\share\\a:b", kColon},
      {"C:app", "Name \"C:app\" is relative to drive C's current directory: give C:\\… or .\\…"},
      {"d:", "Name \"d:\" is relative to drive d's current directory: give d:\\… or .\\…"},
      {"z:..\\x",
       "Name \"z:..\\x\" is relative to drive z's current directory: give z:\\… or .\\…"},
      // A dot or a space at the end, which Windows would drop.
      {"app.", "Name should not use \"app.\", a name that ends in a dot, which Windows drops"},
      {"...", "Name should not use \"...\", a name that ends in a dot, which Windows drops"},
      {"été.", "Name should not use \"été.\", a name that ends in a dot, which Windows drops"},
      {"x\\app.\\y",
       "Name should not use \"app.\", a name that ends in a dot, which Windows drops"},
      {"app ", "Name should not use \"app \", a name that ends in a space, which Windows drops"},
      {"a /b", "Name should not use \"a \", a name that ends in a space, which Windows drops"},
      // The first thing that Windows cannot hold is the one named.
      {"a*b\\con", character("an asterisk (*)")},
      {"con\\a*b", device("con")},
      {"con.", device("con.")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::error_of(holdable_path("Name", c.path)), c.message) << c.path;
  }
}

// A derived file name breaks the same rule as a component of the path, and the message names
// the file as it would be made.
TEST(WindowsNamesTest, DerivedNamesFollowTheSameRule) {
  struct Case {
    std::string name;
    std::string clause;  // "" when Windows holds the name
  };
  const Case cases[] = {
      {"MyApp.csproj", ""},
      {"Console.csproj", ""},
      {"CoN.csproj", kDeviceClause},
      {"Com0.csproj", kDeviceClause},
      {"Conin$.csproj", kDeviceClause},
      {"Nul .csproj", kDeviceClause},
      {"App.", "a name that ends in a dot, which Windows drops"},
      {"App ", "a name that ends in a space, which Windows drops"},
      {"A*b.csproj", "a name with an asterisk (*), which Windows keeps out of names"},
      {"A:b.csproj",
       "a name with a colon (:), which Windows reads as a drive or an alternate data stream"},
  };
  for (const Case& c : cases) {
    const std::string expected =
        c.clause.empty() ? "success"
                         : "Name \"co-n\" would make the file \"src\\" + c.name + "\", " + c.clause;
    EXPECT_EQ(testing::error_of(holdable_derived_name("Name", "co-n", c.name, "src\\" + c.name)),
              expected)
        << c.name;
  }
}

}  // namespace
}  // namespace kodra::windows
