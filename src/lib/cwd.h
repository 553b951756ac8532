// The process's current working directory.
#pragma once

#include <string>

#include "lib/error.h"

namespace kodra {

Result<std::string> current_directory();

}  // namespace kodra
