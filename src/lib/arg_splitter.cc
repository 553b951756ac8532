/*
 * Takes options out of the argument list one lookup at a time. Keyed lookups share find for the
 * position and then erase what they used, so they should run before first_free, which would
 * otherwise hand out an option as a free argument.
 */
#include "lib/arg_splitter.h"

#include <algorithm>

namespace kodra {

std::optional<std::size_t> ArgSplitter::find(std::string_view short_key,
                                              std::string_view long_key) const {
  // Key order outranks argument order: with {"--long", "-s"} the short key wins at index 1. An
  // empty key stands for no key and must not match an empty argument.
  for (std::string_view key : {short_key, long_key}) {
    if (key.empty()) continue;
    auto it = std::find(args_.begin(), args_.end(), key);
    if (it != args_.end()) return static_cast<std::size_t>(it - args_.begin());
  }
  return std::nullopt;
}

bool ArgSplitter::contains(std::string_view short_key, std::string_view long_key) {
  std::optional<std::size_t> at = find(short_key, long_key);
  if (!at) return false;
  args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(*at));
  return true;
}

Result<std::optional<std::string>> ArgSplitter::take_value(std::string_view short_key,
                                                           std::string_view long_key) {
  std::optional<std::size_t> at = find(short_key, long_key);
  if (!at) return std::optional<std::string>();
  // On this error the key stays in the list.
  if (*at + 1 == args_.size()) {
    return fail("the '" + args_[*at] + "' option doesn't have an associated value");
  }
  // Whatever follows the key is its value, even text that looks like an option. It is moved out
  // before the erase destroys its element.
  std::string value = std::move(args_[*at + 1]);
  auto first = args_.begin() + static_cast<std::ptrdiff_t>(*at);
  args_.erase(first, first + 2);
  return std::optional<std::string>(std::move(value));
}

std::optional<std::string> ArgSplitter::first_free() {
  if (args_.empty()) return std::nullopt;
  std::string first = std::move(args_.front());
  args_.erase(args_.begin());
  return first;
}

}  // namespace kodra
