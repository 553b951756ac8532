#include "template/framework_version.h"

namespace kodra {

Result<FrameworkVersion> FrameworkVersion::parse(std::string_view text) {
  if (text == "1") return FrameworkVersion(kV1);
  if (text == "2") return FrameworkVersion(kV2);
  return fail("unknown Kodra version");
}

}  // namespace kodra
