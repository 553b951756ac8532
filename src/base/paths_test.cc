#include "base/paths.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(SamePathTest, ComparesComponents) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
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
  for (const Case& c : cases) {
    EXPECT_EQ(same_path(c.a, c.b), c.same) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(same_path(c.b, c.a), c.same) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(JoinPathTest, JoinsOrReplaces) {
  struct Case {
    std::string_view cwd, name, joined;
  };
  const Case cases[] = {
      {"/home/u", "app", "/home/u/app"},
      {"/home/u/", "app", "/home/u/app"},
      {"/", "app", "/app"},
      {"/home/u", "a/b/c", "/home/u/a/b/c"},
      {"/home/u", "/tmp/x", "/tmp/x"},
      {"/home/u", ".", "/home/u/."},
      {"/home/u", "", "/home/u/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(join_path(c.cwd, c.name), c.joined) << c.cwd << " + " << c.name;
  }
}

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

}  // namespace
}  // namespace kodra
