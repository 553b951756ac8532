#include "base/mount.h"

#include <gtest/gtest.h>

namespace kodra {
namespace {

TEST(MountTest, IsOtherMount) {
  constexpr std::uint64_t kDisk = 0x801;
  constexpr std::uint64_t kTmpfs = 0x2a;
  struct Case {
    const char* what;
    MountFacts child;
    MountFacts parent;
    bool expected;
  };
  const Case cases[] = {
      // Linux: the mount ids decide, so a bind mount of the same disk is seen.
      {"bind mount, same device", {kDisk, 31, false}, {kDisk, 30, false}, true},
      {"same mount", {kDisk, 30, false}, {kDisk, 30, false}, false},
      {"marked as a mount's root", {kDisk, 30, true}, {kDisk, 30, false}, true},
      {"root mark not known", {kDisk, 30, std::nullopt}, {kDisk, 30, std::nullopt}, false},
      // Only one side named: the devices decide.
      {"one id missing, other device", {kTmpfs, 31, {}}, {kDisk, {}, {}}, true},
      {"one id missing, same device", {kDisk, {}, {}}, {kDisk, 30, {}}, false},
      // macOS and the POSIX tier: the device alone.
      {"other device", {kTmpfs, {}, {}}, {kDisk, {}, {}}, true},
      {"same device", {kDisk, {}, {}}, {kDisk, {}, {}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_other_mount(c.child, c.parent), c.expected) << c.what;
}

}  // namespace
}  // namespace kodra
