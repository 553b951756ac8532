// Writes the catalogue as JSON for the end-to-end tests, which iterate over its sets (the
// templates, the managers of each family, the framework versions) instead of keeping lists
// of their own:   kodra_catalogue OUT.json
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "package_manager/package_manager.h"
#include "template/compatibility.h"
#include "template/framework_version.h"
#include "template/template.h"

namespace {

using kodra::FrameworkVersion;
using kodra::FrontendLanguage;
using kodra::PackageManager;
using kodra::Template;

// Every name in the catalogue is plain ASCII without quotes or backslashes.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  out.append(text);
  out.push_back('"');
  return out;
}

// Applies `name` to each item and joins the quoted results into a one-line JSON array; an empty
// range gives "[]".
template <typename Items, typename Name>
std::string list(const Items& items, Name name) {
  std::string out = "[";
  for (const auto& item : items) {
    // Only the opening bracket is there before the first item, so a longer text means that a comma
    // is due.
    if (out.size() > 1) out += ", ";
    out += quoted(name(item));
  }
  return out + "]";
}

std::string catalogue_json() {
  const auto manager_name = [](PackageManager m) { return m.name(); };
  std::string out = "{\n  \"versions\": " +
                    list(FrameworkVersion::all(), [](FrameworkVersion v) { return v.number(); }) +
                    ",\n  \"managers\": " + list(PackageManager::all(), manager_name) +
                    ",\n  \"families\": [";
  for (FrontendLanguage family : FrontendLanguage::question_order()) {
    // The last character tells whether this is the first entry: "[" right after the array opens,
    // "}" after an earlier entry.
    if (out.back() != '[') out += ",";
    out += "\n    {\"label\": " + quoted(family.label()) +
           ", \"managers\": " + list(family.managers(), manager_name) + "}";
  }
  out += "\n  ],\n  \"templates\": [";
  for (Template t : Template::all()) {
    std::vector<PackageManager> offering;
    // "offeredBy" is worked out here from each manager's language, while "acceptedBy" comes from
    // possible_managers, so the two lists may differ.
    for (PackageManager m : PackageManager::all()) {
      if (t.offered_by(m.language())) offering.push_back(m);
    }
    if (out.back() != '[') out += ",";
    out += "\n    {\"key\": " + quoted(t.key()) + ", \"base\": " + quoted(t.base_template().key()) +
           ", \"offeredBy\": " + list(offering, manager_name) +
           ", \"acceptedBy\": " + list(kodra::possible_managers(t), manager_name) + "}";
  }
  return out + "\n  ]\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage and 1 a file that could not be written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: kodra_catalogue OUT.json\n");
    return 2;
  }
  const std::string json = catalogue_json();
  // Binary mode keeps Windows from turning "\n" into "\r\n", so the bytes are the same on each
  // platform.
  std::FILE* out = std::fopen(argv[1], "wb");
  // Closing is part of the check because buffered data may reach the disk only then, and a full
  // disk would show up there.
  if (out == nullptr || std::fwrite(json.data(), 1, json.size(), out) != json.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
