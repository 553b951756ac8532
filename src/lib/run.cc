#include "lib/run.h"

namespace kodra {

void run(std::vector<std::string> args, std::optional<std::string> bin_name,
         std::optional<std::string> detected_manager) {
  (void)args;
  (void)bin_name;
  (void)detected_manager;
}

}  // namespace kodra
