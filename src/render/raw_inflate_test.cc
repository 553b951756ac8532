/*
 * Checks raw_inflate by compressing data with zlib and inflating it again, then by giving it
 * streams and sizes that do not belong together. deflate_bytes serves all the tests, and its
 * window argument decides whether a stream is raw or wrapped. The last test covers the counting
 * inflate from the testing helpers.
 */
#include "render/raw_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "testing/embedded_assets_testing.h"

namespace kodra {
namespace {

// `data` as a DEFLATE stream; window_bits -15 gives a raw stream, 15 a zlib-wrapped one.
std::vector<unsigned char> deflate_bytes(const std::string& data, int window_bits = -15) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, window_bits, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<unsigned char> out(deflateBound(&z, data.size()) + 16);
  z.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(RawInflateTest, GivesBackTheDeflatedBytes) {
  std::string binary;
  // 7919 is odd, so each run of 256 steps meets every byte value once, and 4096 steps make 16 such
  // runs.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  for (const std::string& data : {std::string(), std::string("x"), std::string(100000, 'a'),
                                  std::string("\0\xff\x80", 3), binary}) {
    SCOPED_TRACE(data.size());
    std::vector<unsigned char> stream = deflate_bytes(data);
    std::optional<std::string> inflated = raw_inflate(stream.data(), stream.size(), data.size());
    ASSERT_TRUE(inflated.has_value());
    EXPECT_TRUE(*inflated == data);
  }
}

TEST(RawInflateTest, RejectsStreamsThatDoNotMatchTheirEntry) {
  const std::string data = "hello, hello, hello, embedded world\n";
  const std::vector<unsigned char> good = deflate_bytes(data);
  std::vector<unsigned char> truncated(good.begin(), good.end() - 2);
  std::vector<unsigned char> trailing = good;
  trailing.push_back(0);
  const std::vector<unsigned char> wrapped = deflate_bytes(data, 15);
  // The low three bits of 0xff announce a final block of the reserved type 3, which inflate
  // refuses.
  const std::vector<unsigned char> garbage = {0xff, 0xff, 0xff, 0xff};

  // The data is 36 bytes long. A recorded size of 35 gives raw_inflate a buffer of 36, so the
  // stream still ends normally and only the comparison with total_out rejects it.
  struct Case {
    const char* name;
    const std::vector<unsigned char>& stream;
    std::size_t size;
  } cases[] = {
      {"truncated", truncated, data.size()},
      {"trailing byte", trailing, data.size()},
      {"zlib wrapper", wrapped, data.size()},
      {"garbage", garbage, data.size()},
      {"inflates to more than recorded", good, data.size() - 1},
      {"inflates to less than recorded", good, data.size() + 1},
      {"empty stream", garbage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Even empty data deflates to at least one byte, so zero input bytes are not a complete
    // stream, although the expected size is 0 as well.
    std::size_t stream_size = std::string_view(c.name) == "empty stream" ? 0 : c.stream.size();
    EXPECT_FALSE(raw_inflate(c.stream.data(), stream_size, c.size).has_value());
  }
}

// The counted inflate that store tests use counts failed calls too.
TEST(RawInflateTest, CountsEveryCall) {
  const std::vector<unsigned char> stream = deflate_bytes("abc");
  // The count is compared with its earlier value, since other calls in the same process may have
  // raised it already.
  const std::uint64_t before = testing::inflate_count();
  EXPECT_TRUE(testing::counting_inflate(stream.data(), stream.size(), 3).has_value());
  EXPECT_FALSE(testing::counting_inflate(stream.data(), stream.size(), 2).has_value());
  EXPECT_EQ(testing::inflate_count(), before + 2);
}

}  // namespace
}  // namespace kodra
