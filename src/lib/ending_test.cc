/*
 * Pins the exact bytes and status that Ending::from gives for each kind of error. The table mixes
 * errors built in place with ones returned by directory_not_empty and require_compatible, so a
 * change to their wording or colours shows up here too.
 */
#include "lib/ending.h"

#include <gtest/gtest.h>

#include "lib/target_dir.h"
#include "template/compatibility.h"

namespace kodra {
namespace {

// Every kind of error as the run ends with it: the bytes on standard error and the status.
TEST(EndingTest, EachKindEndsTheRunItsOwnWay) {
  struct Case {
    const char* name;
    Error error;
    int status;
    std::string err;
    bool interrupted;
  };
  // wrap puts its text in front, so "not a terminal" wrapped in "IO error: x" reads "IO error: x:
  // not a terminal". The kind has to survive wrapping, or the wrapped interrupt would print an
  // error line and end with 1.
  const Case cases[] = {
      {"invalid input", Error("unknown Kodra version"), 1,
       "\x1b[1m\x1b[31merror\x1b[0m: unknown Kodra version\n", false},
      {"system, with causes", Error("not a terminal", ErrorKind::kSystem).wrap("IO error: x"), 1,
       "\x1b[1m\x1b[31merror\x1b[0m: IO error: x: not a terminal\n", false},
      {"refused", directory_not_empty(), 1,
       "\x1b[1m\x1b[31m\xE2\x9C\x98\x1b[0m Directory is not empty, Operation Cancelled\n", false},
      {"interrupted", Error("interrupted", ErrorKind::kInterrupted), 0, "", true},
      // Wrapped on its way up, an interrupt still prints nothing.
      {"interrupted, wrapped", Error("interrupted", ErrorKind::kInterrupted).wrap("IO error"), 0,
       "", true},
      {"incompatible template", require_compatible(Template::kYew, PackageManager::kDotnet).error(),
       1,
       "\x1b[1m\x1b[31merror\x1b[0m: the \x1b[32myew\x1b[0m template is not suppported for the "
       "\x1b[32mdotnet\x1b[0m package manager\n"
       "       possible templates for \x1b[32mdotnet\x1b[0m are: [\x1b[32mblazor\x1b[0m]\n"
       "       or maybe you meant to use another package manager\n"
       "       possible package managers for \x1b[32myew\x1b[0m are: [\x1b[32mcargo\x1b[0m]\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ending ending = Ending::from(c.error);
    EXPECT_EQ(ending.status, c.status);
    EXPECT_EQ(ending.err, c.err);
    // Error texts belong on standard error alone.
    EXPECT_EQ(ending.out, "");
    EXPECT_EQ(ending.interrupted, c.interrupted);
  }
}

}  // namespace
}  // namespace kodra
