// Looking into embedded stores from tests: the table a store serves, a raw_inflate that
// counts its calls, and a store over another's table with cells of its own, so that a test
// sees how often lookups inflate from a known empty state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/embedded_assets.h"

namespace kodra::testing {

struct StorePeer {
  static std::span<const EmbeddedEntry> entries(const EmbeddedAssets& store) {
    return store.entries_;
  }
};

// The table of `store`, in lookup order.
inline std::span<const EmbeddedEntry> entries_of(const EmbeddedAssets& store) {
  return StorePeer::entries(store);
}

// raw_inflate, counted.
std::optional<std::string> counting_inflate(const unsigned char* stream, std::size_t stream_size,
                                            std::size_t size);
// How many times counting_inflate has run in this process.
std::uint64_t inflate_count();

// A store over the table and listing of `from`, with cells of its own and counting_inflate.
class FreshStore {
 public:
  explicit FreshStore(const EmbeddedAssets& from);
  FreshStore(const FreshStore&) = delete;
  FreshStore& operator=(const FreshStore&) = delete;

  const EmbeddedAssets& store() const { return store_; }

 private:
  std::vector<std::uint32_t> listing_;
  std::vector<EmbeddedAssets::Cell> cells_;
  EmbeddedAssets store_;
};

}  // namespace kodra::testing
