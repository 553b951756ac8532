#include "base/posix_tier.h"

namespace kodra::tier {

#if !KODRA_TIER_LINUX && !KODRA_TIER_DARWIN
// Fallback: POSIX names no threads.
void name_started_thread(pthread_t, const char*) {}
void name_this_thread(const char*) {}
#endif

}  // namespace kodra::tier
