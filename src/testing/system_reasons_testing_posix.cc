/*
 * Maps each refusal to fixed text with its Linux errno number, refusals that end in the same errno
 * sharing one case.
 */
#include "testing/system_reasons_testing.h"

namespace kodra::testing {

std::string reason(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNotFound:
    case Refusal::kParentNotFound:
      return "No such file or directory (os error 2)";
    case Refusal::kNotADirectory:
    case Refusal::kFileOnThePath:
    case Refusal::kLinkRefused:
      return "Not a directory (os error 20)";
    case Refusal::kIsADirectory:
      return "Is a directory (os error 21)";
    case Refusal::kNotEmpty:
      return "Directory not empty (os error 39)";
    case Refusal::kExists:
      return "File exists (os error 17)";
    case Refusal::kLinkInTheWay:
      return "Too many levels of symbolic links (os error 40)";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "?";
}

}  // namespace kodra::testing
