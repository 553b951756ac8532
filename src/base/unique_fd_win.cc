#include <io.h>

#include "base/unique_fd.h"

namespace kodra {

// _close gives back the C runtime's descriptor together with the handle behind it.
void UniqueFd::reset() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
}

}  // namespace kodra
