/*
 * Names macOS as the system whose rules row applies to this build.
 */
#include "base/host_system.h"

namespace kodra {

HostSystem host_system() { return HostSystem::kMacOS; }

}  // namespace kodra
