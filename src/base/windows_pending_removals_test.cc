#include "base/windows_pending_removals.h"

#include <gtest/gtest.h>

#include <map>

namespace kodra::windows {
namespace {

using std::chrono::milliseconds;

// A file system whose deletes linger: each entry goes after its number of checks (never,
// when absent), on a clock that only the pauses move.
struct LingeringDeletes {
  std::map<std::string, int> checks_until_gone;
  std::map<std::string, int> checked;
  std::chrono::steady_clock::time_point clock{};
  milliseconds paused{0};

  WaitCalls calls() {
    return WaitCalls{
        .gone =
            [this](const PendingRemoval& removal) {
              const int round = ++checked[removal.aside];
              const auto found = checks_until_gone.find(removal.aside);
              return found != checks_until_gone.end() && round >= found->second;
            },
        .now = [this] { return clock; },
        .pause =
            [this](milliseconds pause) {
              clock += pause;
              paused += pause;
            },
    };
  }
};

const std::vector<PendingRemoval> kPending = {{"a1", "src\\main.js"}, {"a2", "src"}};

TEST(WindowsPendingRemovalsTest, WaitsUntilEveryEntryHasGone) {
  LingeringDeletes fs{.checks_until_gone = {{"a1", 3}, {"a2", 1}}};
  EXPECT_TRUE(wait_until_gone(kPending, milliseconds(5000), fs.calls()));
  // The one gone at once is not asked again; the other is, until it goes.
  EXPECT_EQ(fs.checked, (std::map<std::string, int>{{"a1", 3}, {"a2", 1}}));
  EXPECT_EQ(fs.paused, milliseconds(100));
}

TEST(WindowsPendingRemovalsTest, NothingPendingMeansNoWait) {
  LingeringDeletes fs;
  EXPECT_TRUE(wait_until_gone({}, milliseconds(5000), fs.calls()));
  EXPECT_EQ(fs.paused, milliseconds(0));
}

TEST(WindowsPendingRemovalsTest, GivesUpAtTheLimitNamingWhatIsStillHeld) {
  LingeringDeletes fs{.checks_until_gone = {{"a1", 1}}};
  const Status waited = wait_until_gone(kPending, milliseconds(2000), fs.calls());
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error().to_string(),
            "another program still holds \"src\" open, which keeps it from being deleted: close "
            "it and run again");
  EXPECT_EQ(waited.error().kind(), ErrorKind::kSystem);
  EXPECT_EQ(fs.paused, milliseconds(2000));
  // Checked once more at the limit, after the last pause.
  EXPECT_EQ(fs.checked["a2"], 41);
}

TEST(WindowsPendingRemovalsTest, AsideNamesDifferByProcessAndAttempt) {
  EXPECT_NE(aside_name(1234, 2), aside_name(1234, 1));
  EXPECT_NE(aside_name(1235, 1), aside_name(1234, 1));
}

}  // namespace
}  // namespace kodra::windows
