#include "base/environment.h"

#include <stdlib.h>

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(EnvironmentTest, AnEmptyValueIsNotAnUnsetVariable) {
  ::setenv("KODRA_ENVIRONMENT_TEST", "", 1);
  EXPECT_EQ(environment_variable("KODRA_ENVIRONMENT_TEST"), std::optional<std::string>(""));
  ::setenv("KODRA_ENVIRONMENT_TEST", "a=b c", 1);
  EXPECT_EQ(environment_variable("KODRA_ENVIRONMENT_TEST"), std::optional<std::string>("a=b c"));
  ::unsetenv("KODRA_ENVIRONMENT_TEST");
  EXPECT_EQ(environment_variable("KODRA_ENVIRONMENT_TEST"), std::nullopt);
}

}  // namespace
}  // namespace kodra
