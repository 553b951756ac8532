#include "base/host_system.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(HostSystemTest, AMacVolumeComparesNamesAsItAnswers) {
  struct Case {
    std::optional<long> answer;
    NameCase expected;
  };
  const Case cases[] = {
      {1, NameCase::kExact},
      {0, NameCase::kAsciiCaseless},
      {std::nullopt, NameCase::kExact},  // no answer: exact, so that no cd line goes missing
      {2, NameCase::kExact},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_case_from_pathconf(c.answer), c.expected) << c.answer.value_or(-1);
  }
}

}  // namespace
}  // namespace kodra
