/*
 * Hands each value of a table, nullopt for unset, to a ScopedVariable and expects
 * environment_variable to return it unchanged.
 */
#include "base/environment.h"

#include <gtest/gtest.h>

#include "testing/environment_testing.h"

namespace kodra {
namespace {

using testing::ScopedVariable;

TEST(EnvironmentTest, ValuesArriveWholeAsUtf8) {
  // 300 characters exceed the 64 that the Windows reader starts with, so its loop has to grow the
  // buffer and ask again.
  const std::string long_value(300, 'v');
  const struct {
    const char* what;
    std::optional<std::string> value;
  } cases[] = {
      {"empty, which is not unset", ""},
      {"with = and a blank", "a=b c"},
      {"outside any ANSI code page", "\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"longer than a first guess", long_value},
      {"unset", std::nullopt},
  };
  for (const auto& c : cases) {
    ScopedVariable variable("KODRA_ENVIRONMENT_TEST", c.value);
    EXPECT_EQ(environment_variable("KODRA_ENVIRONMENT_TEST"), c.value) << c.what;
  }
}

}  // namespace
}  // namespace kodra
