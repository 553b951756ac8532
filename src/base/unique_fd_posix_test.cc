#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "testing/error_testing.h"

namespace kodra {
namespace {

using testing::error_of;

// A scripted write(2): each call takes the next step; a positive step writes at most that
// many bytes, a negative one fails with that errno, zero writes nothing.
std::vector<int> script;
std::string sink;
ssize_t scripted_write(int, const void* buffer, std::size_t count) {
  if (script.empty()) {
    sink.append(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
  }
  int step = script.front();
  script.erase(script.begin());
  if (step < 0) {
    errno = -step;
    return -1;
  }
  std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(step));
  sink.append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

TEST(DirectoryWriteTest, WriteAllRepeatsUntilEverythingIsWritten) {
  struct Case {
    const char* name;
    std::vector<int> steps;
    std::string result;
    std::string written;
  } cases[] = {
      {"one call", {}, "success", "abcdef"},
      {"partial writes", {1, 2, 1}, "success", "abcdef"},
      {"interrupted calls are repeated", {-EINTR, 2, -EINTR}, "success", "abcdef"},
      {"a call that writes nothing", {3, 0}, "failed to write whole buffer", "abc"},
      {"a failing call", {2, -EIO}, "Input/output error (os error 5)", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script = c.steps;
    sink.clear();
    EXPECT_EQ(error_of(write_all(-1, "abcdef", scripted_write)), c.result);
    EXPECT_EQ(sink, c.written);
  }
}

}  // namespace
}  // namespace kodra
