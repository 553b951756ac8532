#include <pthread.h>

#include "base/posix_tier.h"

namespace kodra::tier {

void name_started_thread(pthread_t, const char*) {}

// macOS's pthread_setname_np takes the name alone and names the calling thread.
void name_this_thread(const char* name) { ::pthread_setname_np(name); }

}  // namespace kodra::tier
