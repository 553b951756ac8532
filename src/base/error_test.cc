#include "base/error.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(ErrorTest, PrintsMessageThenEveryCause) {
  Error inner("not a terminal");
  Error outer = inner.wrap("IO error: not a terminal");
  EXPECT_EQ(outer.to_string(), "IO error: not a terminal: not a terminal");
  EXPECT_EQ(outer.wrap("top").to_string(), "top: IO error: not a terminal: not a terminal");
  EXPECT_EQ(Error("alone").to_string(), "alone");
}

}  // namespace
}  // namespace kodra
