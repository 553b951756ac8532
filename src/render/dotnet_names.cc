/*
 * Two independent functions turn a project file's name into text for a .NET project: one replaces
 * the characters an identifier cannot hold, the other keeps them and escapes them for JSON.
 */
#include "render/dotnet_names.h"

#include "base/unicode_tables.h"
#include "base/utf8.h"

namespace kodra {

std::string csharp_namespace(std::string_view project_file_name) {
  std::string out;
  for (std::size_t start = 0; start <= project_file_name.size();) {
    std::size_t dot = project_file_name.find('.', start);
    if (dot == std::string_view::npos) dot = project_file_name.size();
    const std::string_view part = project_file_name.substr(start, dot - start);
    // At the last part dot is size(), so start passes size() and the loop ends.
    start = dot + 1;
    if (part.empty()) continue;
    // The dot goes before a part, not after it, so dropped parts leave none behind: "a..b." gives
    // "a.b".
    if (!out.empty()) out += '.';
    for (std::size_t pos = 0; pos < part.size();) {
      // A byte that is no UTF-8 stands for a character of its own.
      const Utf8Char unit = decode_utf8(part.substr(pos), Malformed::kEachByte);
      const char32_t c = unit.code_point;
      const bool start_char = unit.valid && (c == '_' || unicode::is_csharp_identifier_start(c));
      const bool part_char = unit.valid && unicode::is_csharp_identifier_part(c);
      // The "1" of "1app" is kept behind a "_"; the "-" of "-x" is replaced below instead, which
      // gives "_x" and not "__x".
      if (pos == 0 && !start_char && part_char) out += '_';
      if (part_char) {
        out.append(part.substr(pos, unit.length));
      } else {
        out.append(unit.valid && c > 0xFFFF ? "__" : "_");
      }
      pos += unit.length;
    }
  }
  return out.empty() ? "_" : out;
}

std::string project_file_argument(std::string_view project_file_name) {
  const std::string path = "src/" + std::string(project_file_name) + ".csproj";
  const bool quote = path.find(' ') != std::string::npos;
  std::string out;
  if (quote) out += "\\\"";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  if (quote) out += "\\\"";
  return out;
}

}  // namespace kodra
