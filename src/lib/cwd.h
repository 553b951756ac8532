// The process's current working directory.
#pragma once

#include <string>

#include "base/error.h"

namespace kodra {

Result<std::string> current_directory();

}  // namespace kodra
