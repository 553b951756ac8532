#include "render/dotnet_names.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

// As the .NET SDK names the namespace of a project file: the Pascal-case names of "1app",
// "my app", "a.b" and so on.
TEST(DotnetNamesTest, CsharpNamespace) {
  struct Case {
    const char* file_name;
    const char* ns;
  } cases[] = {
      {"KodraApp", "KodraApp"},
      {"1app", "_1app"},
      {"My app", "My_app"},
      {"My.app", "My.app"},
      {"A.1b", "A._1b"},
      {"a..b.", "a.b"},
      {"-x", "_x"},
      {"_x", "_x"},
      {"My$app!", "My_app_"},
      {"Ünïcode", "Ünïcode"},   // letters outside ASCII stay
      {"ⅻx", "ⅻx"},             // a letter number may come first
      {"٣x", "_٣x"},            // a digit may not, ASCII or not
      {"\u0301x", "_\u0301x"},  // nor may a combining mark
      {"a‿b", "a‿b"},           // a connector inside stays
      {"🚀app", "__app"},        // two UTF-16 units, neither allowed
      {"a·b", "a_b"},           // other punctuation becomes "_"
      {"app\xff", "app_"},      // so does a byte that is no UTF-8
      {"", "_"},
      {"...", "_"},
  };
  for (const Case& c : cases) EXPECT_EQ(csharp_namespace(c.file_name), c.ns) << c.file_name;
}

// The argument stands inside a JSON string: its own double quotes are written escaped.
TEST(DotnetNamesTest, ProjectFileArgument) {
  struct Case {
    const char* file_name;
    const char* argument;
  } cases[] = {
      {"KodraApp", "src/KodraApp.csproj"},   {"My app", "\\\"src/My app.csproj\\\""},
      {"1app", "src/1app.csproj"},           {"Ünïcode", "src/Ünïcode.csproj"},
      {"a\"b\\c", "src/a\\\"b\\\\c.csproj"}, {"tab\there", "src/tab\\u0009here.csproj"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(project_file_argument(c.file_name), c.argument) << c.file_name;
  }
}

}  // namespace
}  // namespace kodra
