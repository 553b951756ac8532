#include "base/paths.h"

#include <algorithm>
#include <vector>

namespace kodra {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The length of the drive or share root that `path` starts with, on a system that has them.
std::size_t drive_root_length(std::string_view path, HostSystem system) {
  const auto separator = [&](std::size_t i) {
    return i < path.size() && is_path_separator(path[i], system);
  };
  // "\\server\share\": the server and the share name belong to the root.
  if (separator(0) && separator(1)) {
    std::size_t i = 2;
    for (int part = 0; part < 2; ++part) {
      while (i < path.size() && !separator(i)) ++i;
      if (part == 0 && separator(i)) ++i;
    }
    return separator(i) ? i + 1 : i;
  }
  if (separator(0)) return 1;
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return separator(2) ? 3 : 2;
  return 0;
}

// The root as compared: a drive or share root with the separator that is written and its
// letters in upper case.
std::string comparable_root(std::string_view root, HostSystem system) {
  const SystemRules& rules = system_rules(system);
  std::string out(root);
  if (rules.drive_roots) {
    for (char& c : out) c = is_path_separator(c, system) ? rules.separators[0] : ascii_upper(c);
  }
  return out;
}

bool same_name(std::string_view a, std::string_view b, NameCase name_case) {
  if (name_case == NameCase::kExact) return a == b;
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

// The named components after a marker for the start: the root and a leading "." are the
// only places where a separator or a "." carries meaning, since they tell an absolute path
// and an explicitly relative one from a bare name.
std::vector<std::string> components(std::string_view path, HostSystem system) {
  std::vector<std::string> parts;
  const std::string_view root = path_root(path, system);
  const std::string_view rest = path.substr(root.size());
  if (!root.empty()) {
    parts.push_back(comparable_root(root, system));
  } else if (rest == "." || (rest.size() >= 2 && rest[0] == '.' && is_path_separator(rest[1], system))) {
    parts.push_back(".");
  }
  for (std::string_view part : named_components(path, system)) parts.emplace_back(part);
  return parts;
}

}  // namespace

bool is_path_separator(char c, HostSystem system) {
  return system_rules(system).separators.find(c) != std::string_view::npos;
}

std::string_view path_root(std::string_view path, HostSystem system) {
  if (system_rules(system).drive_roots) return path.substr(0, drive_root_length(path, system));
  return !path.empty() && is_path_separator(path[0], system) ? path.substr(0, 1)
                                                             : std::string_view();
}

std::vector<std::string_view> named_components(std::string_view path, HostSystem system) {
  path.remove_prefix(path_root(path, system).size());
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_path_separator(path[end], system)) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool same_path(std::string_view a, std::string_view b, HostSystem system) {
  const std::vector<std::string> x = components(a, system);
  const std::vector<std::string> y = components(b, system);
  const NameCase name_case = system_rules(system).name_case(b);
  return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                    [name_case](const std::string& p, const std::string& q) {
                      return same_name(p, q, name_case);
                    });
}

std::string join_path(std::string_view cwd, std::string_view name, HostSystem system) {
  const SystemRules& rules = system_rules(system);
  const std::string_view root = path_root(name, system);
  if (rules.drive_roots && !root.empty()) {
    const std::string_view cwd_root = path_root(cwd, system);
    if (root.size() == 1) {
      // The current drive's root: the drive or share of `cwd`, without its separator.
      std::string_view anchor = cwd_root;
      while (!anchor.empty() && is_path_separator(anchor.back(), system)) anchor.remove_suffix(1);
      return std::string(anchor) + std::string(name);
    }
    if (root.size() == 2 && cwd_root.size() >= 2 && cwd_root[1] == ':' &&
        ascii_upper(cwd_root[0]) == ascii_upper(root[0])) {
      return join_path(cwd, name.substr(2), system);
    }
    return std::string(name);
  }
  if (!root.empty()) return std::string(name);
  std::string joined(cwd);
  if (joined.empty() || !is_path_separator(joined.back(), system)) {
    joined += rules.separators[0];
  }
  joined += name;
  return joined;
}

void append_component(std::string& path, std::string_view part, HostSystem system) {
  const SystemRules& rules = system_rules(system);
  const bool bare_drive =
      rules.drive_roots && path.size() == 2 && path_root(path, system).size() == 2;
  if (!path.empty() && !is_path_separator(path.back(), system) && !bare_drive) {
    path += rules.separators[0];
  }
  path += part;
}

std::string directory_name(std::string_view path, HostSystem system) {
  std::vector<std::string_view> kept;
  for (std::string_view part : named_components(path, system)) {
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
    } else {
      kept.push_back(part);
    }
  }
  return kept.empty() ? std::string() : std::string(kept.back());
}

}  // namespace kodra
