/*
 * Asks getcwd with a buffer that doubles while the path does not fit, so PATH_MAX is a starting
 * size, not a limit.
 */
#include "lib/cwd.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace kodra {

Result<std::string> current_directory() {
  std::string buffer(PATH_MAX, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return fail(Error::from_errno(errno));
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

}  // namespace kodra
