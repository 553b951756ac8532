// A minimal splitter over the command-line arguments. A key matches only an argument
// exactly equal to it; every successful lookup removes what it used, so later lookups see
// only what is left. There is no "--key=value" form, no grouping of short flags and no list
// of permitted options: whatever no lookup takes is simply left over.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace kodra {

class ArgSplitter {
 public:
  explicit ArgSplitter(std::vector<std::string> args) : args_(std::move(args)) {}

  // Removes the first element equal to `short_key` (searched first) or, failing that, the
  // first equal to `long_key`, and answers whether there was one.
  bool contains(std::string_view short_key, std::string_view long_key);

  // The element after the first match of the keys (short key searched first), removed
  // together with the key and passed to `parse`. Absent when no element matches; an error
  // when the match is the last element or the value does not parse.
  template <typename T>
  Result<std::optional<T>> value_of(std::string_view short_key, std::string_view long_key,
                                    const std::function<Result<T>(std::string_view)>& parse);
  template <typename T>
  Result<std::optional<T>> value_of(std::string_view key,
                                    const std::function<Result<T>(std::string_view)>& parse) {
    return value_of<T>(key, {}, parse);
  }

  // Removes and returns the first remaining element, whatever it is.
  std::optional<std::string> first_free();

 private:
  // The index of the first element equal to `short_key`, else to `long_key`.
  std::optional<std::size_t> find(std::string_view short_key, std::string_view long_key) const;
  Result<std::optional<std::string>> take_value(std::string_view short_key,
                                                std::string_view long_key);

  std::vector<std::string> args_;
};

template <typename T>
Result<std::optional<T>> ArgSplitter::value_of(
    std::string_view short_key, std::string_view long_key,
    const std::function<Result<T>(std::string_view)>& parse) {
  Result<std::optional<std::string>> value = take_value(short_key, long_key);
  if (!value) return fail(std::move(value.error()));
  if (!*value) return std::optional<T>();
  Result<T> parsed = parse(**value);
  if (!parsed) return fail(std::move(parsed.error()).wrap("failed to parse '" + **value + "'"));
  return std::optional<T>(std::move(*parsed));
}

}  // namespace kodra
