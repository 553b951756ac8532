/*
 * Runs both checks over tables of literal inputs, so neither a registry nor vswhere is needed.
 */
#include "deps/windows_prerequisites.h"

#include <gtest/gtest.h>

namespace kodra::windows {
namespace {

TEST(WindowsPrerequisitesTest, WebView2VersionsThatNameARuntime) {
  const struct {
    std::string_view pv;
    bool present;
  } cases[] = {
      {"120.0.2210.91", true}, {"1.0.0.0", true}, {"0.0.0.1", true}, {"", false},
      {"0.0.0.0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_webview2_version(c.pv), c.present) << c.pv;
}

// Covers both conditions separately: a line end alone is not a path, and a path printed with
// status 1 does not count.
TEST(WindowsPrerequisitesTest, VswhereFindsAnInstallationWhenItPrintsAPath) {
  const struct {
    std::uint32_t status;
    std::string_view out;
    bool found;
  } cases[] = {
      {0, "C:\\Program Files (x86)\\Microsoft Visual Studio\\2022\\BuildTools\r\n", true},
      {0, "C:\\A\r\nC:\\B\r\n", true},
      {0, "", false},  // no installation has the compiler
      {0, "\r\n \t", false},
      {1, "C:\\A\r\n", false},  // vswhere failed, whatever it printed
      {87, "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vswhere_found_installation(c.status, c.out), c.found) << c.out;
}

}  // namespace
}  // namespace kodra::windows
