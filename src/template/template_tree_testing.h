// Helpers for tests of whole template trees: render a project into a scratch directory and
// read back every file it wrote, compare the written tree with the expected paths, and read
// JSON while keeping the order of object keys (package.json and configuration checks).
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/error.h"
#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"

namespace kodra::testing {

// Every file of a rendered project: path relative to the project directory ("/"-separated)
// to its whole content.
using ProjectFiles = std::map<std::string, std::string>;

// Renders the project `name` from the build's template tree into a scratch directory and
// returns its files; the render's error when it fails. The scratch directory is removed.
Result<ProjectFiles> render_project(Template t, PackageManager manager, FrameworkVersion version,
                                    const std::string& name = "kodra-app");

// The paths that the shared skeleton writes below "src-kodra/" for `version`.
std::set<std::string> skeleton_paths(FrameworkVersion version);

// Renders the project and expects exactly `template_paths` plus the skeleton's paths: every
// missing and every unexpected path is reported as its own failure.
void expect_tree(Template t, PackageManager manager, FrameworkVersion version,
                 const std::set<std::string>& template_paths);

// A parsed JSON value. Objects keep their members in document order (duplicates included);
// numbers keep their source text.
struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = kNull;
  bool boolean = false;
  std::string text;  // a string's decoded value, or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // The first member named `key`, or nullptr (also for a value that is not an object).
  const JsonValue* find(std::string_view key) const;
  // Member names in document order.
  std::vector<std::string> keys() const;
  // An object's members as (name, string value) pairs; a non-string value gives its kind
  // name in angle brackets, such as "<object>", so that comparisons against a table fail.
  std::vector<std::pair<std::string, std::string>> string_members() const;
  // The string value of member `key`, or "<missing>" / "<not a string>".
  std::string string_at(std::string_view key) const;
};

// Parses one complete JSON document (RFC 8259): anything but white space after the value,
// a trailing comma, a comment or a bad escape fails with the byte offset.
Result<JsonValue> parse_json(std::string_view text);

}  // namespace kodra::testing
