// A JSON reader for tests that check written configuration files: it keeps the order of
// object members (package.json and configuration checks compare it) and the source text of
// numbers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace kodra::testing {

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

// parse_json, with a malformed `text` reported as a test failure naming `what`, and a null
// value as the result.
JsonValue json_or_fail(const std::string& text, const std::string& what);

// The member `key` of `object`, or a null value when there is none.
const JsonValue& member(const JsonValue& object, std::string_view key);

}  // namespace kodra::testing
