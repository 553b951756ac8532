// What the target-directory unit (lib/target_dir.h) makes of a path, as text that tests
// compare.
#pragma once

#include <optional>
#include <string>

#include "base/directory.h"

namespace kodra::testing {

// What examine_target says about `target`: "absent", "empty", "non-empty", or the error's
// text.
std::string examined_state(const std::string& target);

// prepare_target on a fresh examination of `target`, with `may_empty` as given: "refused"
// when it declines, the error's text, or "ready" with the directory kept in `ready`.
std::string prepared(const std::string& target, bool may_empty,
                     std::optional<Directory>* ready = nullptr);

}  // namespace kodra::testing
