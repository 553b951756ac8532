// What a started tool is given, as Linux shows it in /proc.
#include <gtest/gtest.h>

#include <variant>

#include "base/process.h"
#include "testing/fake_tools_testing.h"

namespace kodra {
namespace {

TEST(RunProcessLinuxTest, StandardInputIsTheNullDevice) {
  testing::FakeTools tools;
  tools.add_script("tool", "readlink /proc/self/fd/0; cat");
  const ProcessOutcome outcome = run_process("tool", {}, tools.bin_dir(), std::chrono::seconds(20));
  const Exited* exited = std::get_if<Exited>(&outcome);
  ASSERT_NE(exited, nullptr);
  EXPECT_EQ(exited->stdout_bytes, "/dev/null\n");
}

}  // namespace
}  // namespace kodra
