// The darwin tier of the directory unit: how a volume compares names, which on macOS each
// volume decides (APFS and HFS+ ignore case unless formatted otherwise).
#include <unistd.h>

#include "base/directory.h"

namespace kodra {

std::optional<long> volume_case_sensitivity(const std::string& directory) {
  const long answer = ::pathconf(directory.c_str(), _PC_CASE_SENSITIVE);
  if (answer < 0) return std::nullopt;
  return answer;
}

}  // namespace kodra
