/*
 * Picks a Windows error code for each refusal and lets Error word it, so the expected text comes
 * from the system the test runs on.
 */
#include <windows.h>

#include "base/error.h"
#include "testing/system_reasons_testing.h"

namespace kodra::testing {

std::string reason(Refusal refusal) {
  DWORD code = ERROR_SUCCESS;
  switch (refusal) {
    case Refusal::kNotFound:
      code = ERROR_FILE_NOT_FOUND;
      break;
    // A file in the middle of a path counts as a missing path here, while the POSIX twin reports
    // it as "not a directory".
    case Refusal::kParentNotFound:
    case Refusal::kFileOnThePath:
      code = ERROR_PATH_NOT_FOUND;
      break;
    case Refusal::kNotADirectory:
      code = ERROR_DIRECTORY;
      break;
    case Refusal::kIsADirectory:
      code = ERROR_ACCESS_DENIED;
      break;
    case Refusal::kNotEmpty:
      code = ERROR_DIR_NOT_EMPTY;
      break;
    case Refusal::kExists:
      code = ERROR_ALREADY_EXISTS;
      break;
    case Refusal::kLinkInTheWay:
    case Refusal::kLinkRefused:
      code = 681;  // ERROR_STOPPED_ON_SYMLINK
      break;
  }
  return Error::from_system_error(code).to_string();
}

}  // namespace kodra::testing
