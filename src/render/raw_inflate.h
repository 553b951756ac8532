// Raw DEFLATE decoding (no zlib or gzip wrapper) of the streams the build embeds. Pure and
// safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kodra {

// The bytes `stream` inflates to, or nothing when it is not one complete raw DEFLATE
// stream of exactly `size` inflated bytes.
std::optional<std::string> raw_inflate(const unsigned char* stream, std::size_t stream_size,
                                       std::size_t size);

}  // namespace kodra
