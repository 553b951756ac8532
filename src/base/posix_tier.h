// What the POSIX units (*_posix.cc) ask of the system below them beyond POSIX. Each call
// has its body in the system's own tier where that system offers something better (Linux
// in *_linux.cc, macOS in *_darwin.cc) and a POSIX fallback in the unit that uses it,
// built wherever no tier replaces it (marked "fallback" there). A tier changes how well a
// unit keeps its contract, never the contract: the headers above say what holds everywhere.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include "base/error.h"
#include "base/mount.h"
#include "base/unique_fd.h"

namespace kodra::tier {

// A descriptor that becomes readable when the child `pid` has ended: Linux's pidfd. Invalid
// where the system offers none; the caller then asks waitpid at intervals.
UniqueFd open_process_fd(pid_t pid);

// The environment of this process, for the programs it starts. POSIX's `environ` is the
// executable's own: a macOS bundle such as the add-on cannot name it, and asks
// _NSGetEnviron for it.
char** process_environment();

// The open(2) flags for a directory opened only to be searched and to make things in:
// Linux's O_PATH, which needs no read permission; a read-only open elsewhere, which does.
int search_only_directory_flags();

// What the system says of the mount that the open directory `fd` belongs to
// (base/mount.h). Linux names the mount and its root; elsewhere only the device is known,
// as device_mount_facts tells it (POSIX's fstat), which every tier can fall back to.
Result<MountFacts> mount_facts(int fd);
Result<MountFacts> device_mount_facts(int fd);

// Names a thread for debuggers and process listings. Linux names a thread from outside,
// right after it was started (name_started_thread); macOS names only the calling thread
// (name_this_thread, at the start of the thread's body); each does nothing where the
// system names threads the other way, and both nothing where POSIX alone is built.
void name_started_thread(pthread_t thread, const char* name);
void name_this_thread(const char* name);

}  // namespace kodra::tier
