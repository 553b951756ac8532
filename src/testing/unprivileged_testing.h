// Running part of a test as an ordinary user: root passes every permission check, so a
// test of what a permission refuses drops root first.
#pragma once

#include <functional>

#include "base/error.h"

namespace kodra::testing {

// Runs `body` in a forked child and gives back its result. A child of root first drops to
// user and group 65534 without supplementary groups, so that file permissions apply to what
// `body` does.
Status run_unprivileged(const std::function<Status()>& body);

}  // namespace kodra::testing
