// Helpers for tests that render projects into scratch directories.
#pragma once

#include <functional>
#include <string>

#include "base/error.h"
#include "base/scratch_dir_testing.h"
#include "lib/project.h"

namespace kodra::testing {

// A project named `name` with the usual derived answers, written into `dir` + "/" + name.
Project make_project(Template t, PackageManager manager, FrameworkVersion version,
                     const std::string& dir, const std::string& name = "kodra-app");

// Runs `body` in a forked child and gives back its result. A child of root first drops to
// user and group 65534, so that file permissions apply to what `body` does.
Status run_unprivileged(const std::function<Status()>& body);

}  // namespace kodra::testing
