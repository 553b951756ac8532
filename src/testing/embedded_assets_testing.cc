/*
 * Builds a second store over an existing store's table, with new cells and an inflater that adds
 * to one process-wide counter; nothing here resets it, so compare its value before and after
 * lookups.
 */
#include "testing/embedded_assets_testing.h"

#include <algorithm>
#include <atomic>

#include "render/raw_inflate.h"

namespace kodra::testing {
namespace {

std::atomic<std::uint64_t> g_inflate_calls{0};

// Recovers the table index of each listed path by linear search: paths b, a over a table a, b give
// 1, 0.
std::vector<std::uint32_t> listing_of(const EmbeddedAssets& from) {
  const std::span<const EmbeddedEntry> entries = entries_of(from);
  std::vector<std::uint32_t> listing;
  for (std::string_view path : from.iter()) {
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const EmbeddedEntry& entry) { return entry.path == path; });
    listing.push_back(static_cast<std::uint32_t>(at - entries.begin()));
  }
  return listing;
}

}  // namespace

std::optional<std::string> counting_inflate(const unsigned char* stream, std::size_t stream_size,
                                            std::size_t size) {
  g_inflate_calls.fetch_add(1, std::memory_order_relaxed);
  return raw_inflate(stream, stream_size, size);
}

std::uint64_t inflate_count() { return g_inflate_calls.load(std::memory_order_relaxed); }

// Members initialize in declaration order, so listing_ and cells_ must stay declared before
// store_, which is built from them.
FreshStore::FreshStore(const EmbeddedAssets& from)
    : listing_(listing_of(from)),
      cells_(entries_of(from).size()),
      store_(entries_of(from), listing_, cells_.data(), counting_inflate) {}

}  // namespace kodra::testing
