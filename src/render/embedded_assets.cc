#include "render/embedded_assets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "render/raw_inflate.h"

namespace kodra {

std::optional<EmbeddedFile> EmbeddedAssets::get(std::string_view path) const {
  std::string normalized;
  if (path.find('\\') != std::string_view::npos) {
    normalized.assign(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    path = normalized;
  }

  // The table is sorted bytewise; string_view compares bytes as unsigned, like the build.
  auto found = std::lower_bound(
      entries_.begin(), entries_.end(), path,
      [](const EmbeddedEntry& entry, std::string_view key) { return entry.path < key; });
  if (found == entries_.end() || found->path != path) return std::nullopt;

  const EmbeddedEntry& entry = *found;
  Cell& cell = cells_[found - entries_.begin()];
  std::call_once(cell.once, [this, &entry, &cell] {
    const Inflate inflate = inflate_ != nullptr ? inflate_ : raw_inflate;
    std::optional<std::string> bytes = inflate(entry.stream, entry.stream_size, entry.size);
    if (!bytes) {
      // The build compressed this stream itself; failing to inflate it means the binary is
      // damaged, and no caller could do anything sensible with a partial file.
      std::fprintf(stderr, "embedded file %.*s does not inflate\n",
                   static_cast<int>(entry.path.size()), entry.path.data());
      std::abort();
    }
    cell.bytes = std::move(*bytes);
  });
  return EmbeddedFile(cell.bytes);
}

const EmbeddedAssets& EmbeddedAssets::templates() { return template_store(); }

}  // namespace kodra
