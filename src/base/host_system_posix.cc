#include "base/host_system.h"

namespace kodra {

#if !KODRA_TIER_LINUX && !KODRA_TIER_DARWIN
// Fallback: the POSIX tier built alone is a test build on Linux, which reports itself as
// Linux so that everything it prints is held to what the Linux build prints.
HostSystem host_system() { return HostSystem::kLinux; }
#endif

}  // namespace kodra
