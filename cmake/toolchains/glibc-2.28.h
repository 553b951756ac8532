// Put before every C++ source of the shipped add-ons. The C++ library headers of this
// machine were configured for its own, newer glibc, and where a feature is there they call
// functions that glibc 2.28 lacks. Read the configuration once, then withdraw those
// features, and the headers take the way that 2.28 offers instead.
#include <bits/c++config.h>

// pthread_cond_clockwait, pthread_mutex_clocklock, pthread_rwlock_clock*lock: glibc 2.30.
#undef _GLIBCXX_USE_PTHREAD_COND_CLOCKWAIT
#undef _GLIBCXX_USE_PTHREAD_MUTEX_CLOCKLOCK
#undef _GLIBCXX_USE_PTHREAD_RWLOCK_CLOCKLOCK
