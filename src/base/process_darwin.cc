/*
 * Fetches the environment pointer afresh on each call, since setenv may move the array.
 */
#include <crt_externs.h>

#include "base/posix_tier.h"

namespace kodra::tier {

char** process_environment() { return *::_NSGetEnviron(); }

}  // namespace kodra::tier
