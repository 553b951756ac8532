// The system's reason for each refusal that the file-system contract (base/directory.h)
// names, as this platform words it, for tests that expect one: errno's text on Linux
// ("Not a directory (os error 20)"); on Windows the text of the system error code that its
// twin gives (which under Wine is Wine's, not Windows' English).
#pragma once

#include <string>

namespace kodra::testing {

enum class Refusal {
  kNotFound,        // the entry named does not exist
  kParentNotFound,  // a directory on the way to it does not exist
  kNotADirectory,   // a file (or on Windows a link) where a directory belongs
  kFileOnThePath,   // a file where a directory of a whole path given belongs
  kIsADirectory,    // a directory where a file belongs
  kNotEmpty,        // removing a directory that holds entries
  kExists,          // making a directory where something else is
  kLinkInTheWay,    // writing a file where a link is
  kLinkRefused,     // opening a directory whose path ends in a link, refusing links
};

std::string reason(Refusal refusal);

}  // namespace kodra::testing
