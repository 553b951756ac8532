#include "base/paths.h"

#include <vector>

namespace kodra {
namespace {

// The named components after a marker for the start: the root and a leading "." are the
// only places where a separator or a "." carries meaning, since they tell an absolute path
// and an explicitly relative one from a bare name.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.starts_with('/')) {
    parts.push_back("/");
  } else if (path == "." || path.starts_with("./")) {
    parts.push_back(".");
  }
  for (std::string_view part : named_components(path)) parts.push_back(part);
  return parts;
}

}  // namespace

std::vector<std::string_view> named_components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool same_path(std::string_view a, std::string_view b) { return components(a) == components(b); }

std::string join_path(std::string_view cwd, std::string_view name) {
  if (name.starts_with('/')) return std::string(name);
  std::string joined(cwd);
  if (!joined.ends_with('/')) joined += '/';
  joined += name;
  return joined;
}

std::string directory_name(std::string_view path) {
  std::vector<std::string_view> kept;
  for (std::string_view part : components(path)) {
    if (part == "/" || part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
    } else {
      kept.push_back(part);
    }
  }
  return kept.empty() ? std::string() : std::string(kept.back());
}

}  // namespace kodra
