#include <pthread.h>

#include "base/posix_tier.h"

namespace kodra::tier {

// glibc's and musl's pthread_setname_np name any thread of the process, so the thread
// carries its name from its first moment.
void name_started_thread(pthread_t thread, const char* name) { ::pthread_setname_np(thread, name); }

void name_this_thread(const char*) {}

}  // namespace kodra::tier
