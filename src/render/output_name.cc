/*
 * Decides what a stored file name turns into for one package manager and framework version, or
 * that the file is left out. output_name settles the two whole-name cases first, then takes off a
 * leading filter, then looks at the ending, so the ending is judged on what the filter left.
 * filter_admits judges the version first and the manager after it.
 */
#include "render/output_name.h"

#include <algorithm>
#include <vector>

namespace kodra {
namespace {

bool is_version_tag(std::string_view word) {
  const auto versions = FrameworkVersion::all();
  return std::any_of(versions.begin(), versions.end(),
                     [word](FrameworkVersion version) { return version.tag() == word; });
}

// Whether a "%(...)%" filter admits the file: the first version tag named, in the order of
// the versions, decides the version, and the remaining words, if any, must name the manager
// or its language family.
bool filter_admits(std::string_view filter, PackageManager manager, FrameworkVersion version) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    std::size_t dash = filter.find('-', start);
    words.push_back(filter.substr(start, dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  auto named = [&words](std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  for (FrameworkVersion tagged : FrameworkVersion::all()) {
    if (named(tagged.tag())) {
      if (tagged != version) return false;
      break;
    }
  }
  // The tags go only after the loop has looked for them. `named` holds `words` by reference, so it
  // now searches the shortened list: "v1-npm" leaves "npm", while "v1-v2" leaves nothing and so
  // admits any manager on v1.
  std::erase_if(words, is_version_tag);
  return words.empty() || named(manager.name()) || named(manager.language().filter_word());
}

}  // namespace

std::optional<OutputName> output_name(std::string_view stored_name, PackageManager manager,
                                      FrameworkVersion version) {
  if (stored_name == ".manifest") return std::nullopt;
  std::string_view name = stored_name;
  if (name == "_gitignore") return OutputName{".gitignore", false};

  if (name.starts_with("%(")) {
    const std::size_t close = name.find(")%", 2);
    if (close != std::string_view::npos) {
      if (!filter_admits(name.substr(2, close - 2), manager, version)) return std::nullopt;
      name.remove_prefix(close + 2);
      // Without a further ")%", find gives npos and substr keeps the whole rest.
      name = name.substr(0, name.find(")%"));
    }
  }

  if (name.size() >= 4 && name.ends_with(".lte")) {
    name.remove_suffix(4);
    return OutputName{std::string(name), true};
  }
  return OutputName{std::string(name), false};
}

}  // namespace kodra
