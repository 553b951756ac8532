#include "render/raw_inflate.h"

#include <zlib.h>

#include <climits>

namespace kodra {
std::optional<std::string> raw_inflate(const unsigned char* stream, std::size_t stream_size,
                                       std::size_t size) {
  // zlib counts in uInt; every embedded file is far below that.
  if (stream_size > UINT_MAX || size >= UINT_MAX) return std::nullopt;

  z_stream z{};
  // -15: a raw stream with the largest window, as the build writes it.
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  // One spare byte of room tells a stream that inflates to more than `size` bytes apart
  // from one that fits exactly.
  std::string out(size + 1, '\0');
  z.next_in = const_cast<unsigned char*>(stream);
  z.avail_in = static_cast<uInt>(stream_size);
  z.next_out = reinterpret_cast<unsigned char*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const bool ok = status == Z_STREAM_END && z.total_out == size && z.avail_in == 0;
  inflateEnd(&z);
  if (!ok) return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace kodra
