// The names a .NET project derives from its project file's name: the namespace the SDK gives
// its code, and the file as an argument of the configuration's commands. Pure; UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kodra {

// The namespace that the .NET SDK gives the code of a project file named `project_file_name`
// (without ".csproj"): every "."-separated part, empty ones dropped, made a C# identifier, in
// which a character C# does not allow there becomes "_" and a first character that may only
// follow gets a "_" in front. .NET sees a character beyond U+FFFF as two UTF-16 units, neither
// of them allowed.
std::string csharp_namespace(std::string_view project_file_name);

// "src/" + `project_file_name` + ".csproj" as one argument of the configuration's commands:
// in double quotes when it holds a space, and escaped for the JSON string it is written into.
std::string project_file_argument(std::string_view project_file_name);

}  // namespace kodra
