// The body of the add-on's `run`: parse the options, settle the answers, write the project
// and tell the user what comes next. It returns only after a successful run; help,
// version, errors, a refused overwrite, an incompatible template and Ctrl-C all end the
// process from inside.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kodra {

void run(std::vector<std::string> args, std::optional<std::string> bin_name,
         std::optional<std::string> detected_manager);

}  // namespace kodra
