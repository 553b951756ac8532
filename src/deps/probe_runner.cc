#include "deps/probe_runner.h"

#include <cstdlib>

namespace kodra {

SystemProbeRunner SystemProbeRunner::from_environment() {
  const char* path = std::getenv("PATH");
  return SystemProbeRunner(path != nullptr ? path : "/bin:/usr/bin");
}

}  // namespace kodra
