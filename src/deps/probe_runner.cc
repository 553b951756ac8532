/*
 * Builds the system runner from this process's own search path.
 */
#include "deps/probe_runner.h"

namespace kodra {

SystemProbeRunner SystemProbeRunner::from_environment() {
  return SystemProbeRunner(search_path_of_this_process());
}

}  // namespace kodra
