// The file tree compiled into the add-on: raw DEFLATE streams looked up by path.
// A file is inflated once, on its first lookup, into a cell that lives until the process
// ends; lookups hand out views of those bytes without copying. Lookups are safe from any
// thread: concurrent first lookups of one path inflate it once and share the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kodra {

namespace testing {
struct StorePeer;
}  // namespace testing

// One path of a store as the build generated it.
struct EmbeddedEntry {
  std::string_view path;        // relative, "/"-separated
  const unsigned char* stream;  // raw DEFLATE, shared by paths with identical content
  std::size_t stream_size;
  std::size_t size;  // inflated size
};

// The inflated bytes of one looked-up file, owned by the store.
class EmbeddedFile {
 public:
  explicit EmbeddedFile(std::string_view bytes) : bytes_(bytes) {}
  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
};

class EmbeddedAssets {
 public:
  // The one-time cell of an entry: empty until the entry's first lookup.
  struct Cell {
    std::once_flag once;
    std::string bytes;
  };

  // How a stream becomes its bytes, with raw_inflate's contract (assets/raw_inflate.h).
  using Inflate = std::optional<std::string> (*)(const unsigned char* stream,
                                                 std::size_t stream_size, std::size_t size);

  // `entries` in lookup order (bytewise by path); `listing` holds indices into `entries`
  // in listing order; `cells` has one cell per entry. Streams are inflated with `inflate`,
  // raw_inflate when it is null.
  EmbeddedAssets(std::span<const EmbeddedEntry> entries, std::span<const std::uint32_t> listing,
                 Cell* cells, Inflate inflate = nullptr)
      : entries_(entries), listing_(listing), cells_(cells), inflate_(inflate) {}

  EmbeddedAssets(const EmbeddedAssets&) = delete;
  EmbeddedAssets& operator=(const EmbeddedAssets&) = delete;

  // The file at `path` (backslashes read as "/"), or nothing for a path that names no file.
  std::optional<EmbeddedFile> get(std::string_view path) const;

  // Every path in listing order; inflates nothing.
  class PathRange;
  PathRange iter() const;

  // The template tree of this build.
  static const EmbeddedAssets& templates();

 private:
  friend struct testing::StorePeer;  // reads the table (assets/embedded_assets_testing.h)

  std::span<const EmbeddedEntry> entries_;
  std::span<const std::uint32_t> listing_;
  Cell* cells_;
  Inflate inflate_;
};

class EmbeddedAssets::PathRange {
 public:
  class iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const EmbeddedEntry* entries, const std::uint32_t* at) : entries_(entries), at_(at) {}
    std::string_view operator*() const { return entries_[*at_].path; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++at_;
      return old;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    const EmbeddedEntry* entries_ = nullptr;
    const std::uint32_t* at_ = nullptr;
  };

  PathRange(const EmbeddedEntry* entries, std::span<const std::uint32_t> listing)
      : entries_(entries), listing_(listing) {}
  iterator begin() const { return {entries_, listing_.data()}; }
  iterator end() const { return {entries_, listing_.data() + listing_.size()}; }
  std::size_t size() const { return listing_.size(); }

 private:
  const EmbeddedEntry* entries_;
  std::span<const std::uint32_t> listing_;
};

inline EmbeddedAssets::PathRange EmbeddedAssets::iter() const {
  return PathRange(entries_.data(), listing_);
}

}  // namespace kodra

// Defined by the build's generated table of the template tree.
const kodra::EmbeddedAssets& template_store();
