/*
 * Checks the path functions against tables of literal paths and the results expected for them.
 * Where the rules of the systems differ, the HostSystem is passed in, so Windows paths are tested
 * on Linux and the other way round; the tests that leave it out use paths whose answers are the
 * same under each rule set. A failed row does not stop the ones after it, and the streamed inputs
 * tell which row it was.
 */
#include "base/paths.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(SamePathTest, ComparesComponents) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  // Both sides are split into a root and named components, so "/." and "//" each come down to the
  // root alone. "/home/u/.." keeps three names after splitting, home, u and "..", and so differs
  // from "/home", which has one.
  const Case cases[] = {
      {"/home/u/app", "/home/u/app", true},
      {"/home/u/app/", "/home/u/app", true},
      {"/home//u///app", "/home/u/app", true},
      {"/home/u/.", "/home/u", true},
      {"/home/./u/./app/.", "/home/u/app", true},
      {"/home/u/", "/home/u", true},
      {"/", "//", true},
      {"/.", "/", true},
      {"./a", "a", false},  // a leading "." is kept, as the first component
      {"./a", ".//a/", true},
      {".", "./", true},
      {"/home/u/app", "/home/u/App", false},
      {"/home/u/app", "/home/u", false},
      {"/home/u/..", "/home", false},  // ".." is not resolved
      {"/home/u", "home/u", false},
      {"/home/u/a b", "/home/u/a b", true},
      {"", "", true},
  };
  // macOS takes paths apart as Linux does; names compare exactly where no volume answers.
  for (HostSystem system : {HostSystem::kLinux, HostSystem::kMacOS}) {
    for (const Case& c : cases) {
      // Each pair is compared both ways round because same_path takes the name case from its
      // second argument only; the swap must not change the answer.
      EXPECT_EQ(same_path(c.a, c.b, system), c.same) << '"' << c.a << "\" vs \"" << c.b << '"';
      EXPECT_EQ(same_path(c.b, c.a, system), c.same) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
  }
}

TEST(JoinPathTest, JoinsOrReplaces) {
  struct Case {
    std::string_view cwd, name, joined;
  };
  // A separator is added only when `cwd` does not end in one, which keeps "/" plus "app" from
  // becoming "//app". The name is appended unresolved, so "." stays visible in the result.
  const Case cases[] = {
      {"/home/u", "app", "/home/u/app"},
      {"/home/u/", "app", "/home/u/app"},
      {"/", "app", "/app"},
      {"/home/u", "a/b/c", "/home/u/a/b/c"},
      {"/home/u", "/tmp/x", "/tmp/x"},
      {"/home/u", ".", "/home/u/."},
      {"/home/u", "", "/home/u/"},
  };
  for (HostSystem system : {HostSystem::kLinux, HostSystem::kMacOS}) {
    for (const Case& c : cases) {
      EXPECT_EQ(join_path(c.cwd, c.name, system), c.joined) << c.cwd << " + " << c.name;
    }
  }
}

// Ties the two functions together: join_path leaves "/home/u/." as it is, and same_path then drops
// the "." and finds the directory itself.
TEST(SamePathTest, JoinedNamesThatStayInTheDirectory) {
  EXPECT_TRUE(same_path(join_path("/home/u", "."), "/home/u"));
  EXPECT_TRUE(same_path(join_path("/home/u", ""), "/home/u"));
  EXPECT_TRUE(same_path(join_path("/home/u", "./"), "/home/u"));
  EXPECT_FALSE(same_path(join_path("/home/u", "app"), "/home/u"));
}

TEST(DirectoryNameTest, LastComponentOfTheResolvedPath) {
  struct Case {
    std::string_view path, name;
  };
  // Each ".." removes the name kept before it: "/home/u/a/../.." keeps home, u, a, then loses a
  // and u, leaving "home". With nothing kept, as in "/..", it has no effect. "..app" is an
  // ordinary name, since only a component that is exactly ".." goes up.
  const Case cases[] = {
      {"/home/u/app", "app"},
      {"/home/u/a/b/c", "c"},
      {"/home/u/app/", "app"},
      {"/home/u//app/./", "app"},
      {"/home/u/.", "u"},
      {"/home/u/a/b/..", "a"},
      {"/home/u/a/../..", "home"},
      {"/home/u/my app", "my app"},
      {"/home/u/..app", "..app"},
      {"/", ""},
      {"/..", ""},
      {"app", "app"},
      {"./a/b", "b"},
      {"a/..", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(directory_name(c.path), c.name) << c.path;
}

TEST(PathRootTest, WhereEachSystemAnchorsAPath) {
  struct Case {
    HostSystem system;
    std::string_view path, root;
  };
  // Roots are expected as written, neither folded nor given a missing separator. "\\?\C:\dir" is
  // read as server "?" and share "C:", which makes its root the first seven characters. On Linux
  // "//home" has only its first "/" as root.
  const Case cases[] = {
      {HostSystem::kLinux, "/home/u", "/"},
      {HostSystem::kLinux, "//home", "/"},
      {HostSystem::kLinux, "C:/x", ""},
      {HostSystem::kLinux, "\\\\server\\share", ""},
      {HostSystem::kMacOS, "/Users/u", "/"},
      {HostSystem::kMacOS, "C:/x", ""},
      {HostSystem::kMacOS, "\\\\server\\share", ""},
      {HostSystem::kWindows, "C:\\Users\\u", "C:\\"},
      {HostSystem::kWindows, "c:/Users", "c:/"},
      {HostSystem::kWindows, "C:", "C:"},
      {HostSystem::kWindows, "C:app", "C:"},
      {HostSystem::kWindows, "\\Users", "\\"},
      {HostSystem::kWindows, "/Users", "/"},
      {HostSystem::kWindows, "\\\\server\\share\\dir", "\\\\server\\share\\"},
      {HostSystem::kWindows, "//server/share", "//server/share"},
      {HostSystem::kWindows, "\\\\?\\C:\\dir", "\\\\?\\C:\\"},
      {HostSystem::kWindows, "app\\x", ""},
      {HostSystem::kWindows, "1:x", ""},  // no drive letter
      {HostSystem::kWindows, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(path_root(c.path, c.system), c.root) << c.path;
}

TEST(SamePathTest, WindowsRootsSeparatorsAndLetterCase) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  // Roots are compared after folding separators and ASCII letters, so "c:/" equals "C:\", while
  // "C:" lacks the separator and stays different. The two accented names differ in their last
  // byte, a9 against 89, which ASCII folding leaves alone.
  const Case cases[] = {
      {"C:\\Users\\u\\app", "C:\\Users\\u\\app", true},
      {"C:\\Users\\u\\app", "c:/users/U/App/", true},
      {"C:\\Users\\u\\.\\app\\.", "C:\\Users\\\\u\\app", true},
      {"C:\\Users\\u", "D:\\Users\\u", false},
      {"C:\\Users\\u", "\\Users\\u", false},  // the current drive's root is no drive
      {"C:Users", "C:\\Users", false},        // nor is drive C's current directory
      {"\\\\srv\\share\\a", "//SRV/Share/a", true},
      {"\\\\srv\\share\\a", "\\\\srv\\other\\a", false},
      {"C:\\caf\xc3\xa9", "C:\\CAF\xc3\x89", false},  // only ASCII letters fold
      {".\\a", "./a", true},
      {".\\a", "a", false},
      {"C:\\a\\..", "C:\\", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_path(c.a, c.b, HostSystem::kWindows), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(same_path(c.b, c.a, HostSystem::kWindows), c.same) << c.b << " vs " << c.a;
  }
  // Linux keeps both the backslash and the letter case as part of the name.
  EXPECT_FALSE(same_path("/a\\b", "/a/b", HostSystem::kLinux));
  EXPECT_FALSE(same_path("/a/B", "/a/b", HostSystem::kLinux));
}

TEST(JoinPathTest, WindowsJoinsBelowTheRootsItKnows) {
  struct Case {
    std::string_view cwd, name, joined;
  };
  // A name rooted at a single separator takes the drive or share of `cwd` with its trailing
  // separator removed: "C:\" becomes "C:", and adding "/x" gives "C:/x". For "c:app" the drive
  // letters match regardless of case, so the prefix is dropped and "app" is joined as a plain
  // name.
  const Case cases[] = {
      {"C:\\Users\\u", "app", "C:\\Users\\u\\app"},
      {"C:\\", "app", "C:\\app"},
      {"C:\\Users\\u\\", "a/b", "C:\\Users\\u\\a/b"},
      {"C:\\Users\\u", "D:\\x", "D:\\x"},
      {"C:\\Users\\u", "d:/x", "d:/x"},
      {"C:\\Users\\u", "/x", "C:/x"},
      {"C:\\Users\\u", "\\x", "C:\\x"},
      {"\\\\srv\\share\\dir", "/x", "\\\\srv\\share/x"},
      {"C:\\Users\\u", "\\\\srv\\share\\x", "\\\\srv\\share\\x"},
      {"C:\\Users\\u", "c:app", "C:\\Users\\u\\app"},
      {"C:\\Users\\u", "D:app", "D:app"},  // drive D's current directory is the system's
      {"C:\\Users\\u", ".", "C:\\Users\\u\\."},
      {"C:\\Users\\u", "", "C:\\Users\\u\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(join_path(c.cwd, c.name, HostSystem::kWindows), c.joined) << c.cwd << " + " << c.name;
  }
}

TEST(AppendComponentTest, ASeparatorWhereOneIsMissing) {
  struct Case {
    HostSystem system;
    std::string_view path, part, joined;
  };
  // "C:" on Windows must not gain a separator, because "C:\a" starts at the drive's root and "C:a"
  // in its current directory. On Linux "C:" is a name like any other and gets one.
  const Case cases[] = {
      {HostSystem::kLinux, "", "a", "a"},
      {HostSystem::kLinux, "/", "a", "/a"},
      {HostSystem::kLinux, "/a", "b", "/a/b"},
      {HostSystem::kLinux, "C:", "a", "C:/a"},
      {HostSystem::kWindows, "", "a", "a"},
      {HostSystem::kWindows, "C:\\", "a", "C:\\a"},
      {HostSystem::kWindows, "C:/", "a", "C:/a"},
      {HostSystem::kWindows, "C:", "a", "C:a"},
      {HostSystem::kWindows, "C:\\a", "b", "C:\\a\\b"},
      {HostSystem::kWindows, "\\\\srv\\share", "a", "\\\\srv\\share\\a"},
  };
  for (const Case& c : cases) {
    // append_component changes its argument in place, so each row works on a copy and `c.path`
    // still shows the input on failure.
    std::string path(c.path);
    append_component(path, c.part, c.system);
    EXPECT_EQ(path, c.joined) << c.path << " + " << c.part;
  }
}

TEST(DirectoryNameTest, WindowsPathsEndInTheirLastName) {
  struct Case {
    std::string_view path, name;
  };
  // Names inside the root do not count: "\\srv\share" is all root and gives an empty name, and
  // "C:app" gives "app" once "C:" is taken off.
  const Case cases[] = {
      {"C:\\Users\\u\\app", "app"},
      {"C:\\Users\\u/a/b\\", "b"},
      {"C:\\Users\\u\\a\\..", "u"},
      {"C:\\..", ""},
      {"C:\\", ""},
      {"C:app", "app"},
      {"\\\\srv\\share", ""},
      {"\\\\srv\\share\\proj", "proj"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(directory_name(c.path, HostSystem::kWindows), c.name) << c.path;
  EXPECT_EQ(directory_name("/home/a\\b", HostSystem::kLinux), "a\\b");
}

}  // namespace
}  // namespace kodra
