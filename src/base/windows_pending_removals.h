// Entries that Windows removes only once the last program holding them lets go: where the
// POSIX delete is not to be had (FAT and exFAT drives, network shares, Windows before 10
// version 1809), a file that an editor, the indexer or a virus scanner holds open stays
// "delete pending" under its name, which can neither be made again nor leave its directory
// removable. The Windows file-system unit moves such an entry aside, under a name of this
// run's own, before it asks for the deletion (base/directory_win.cc); what is here decides
// the names and waits for the entries to go. Pure: the clock, the pause and the check of
// one entry are the caller's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"

namespace kodra::windows {

// An entry moved aside: the name it has now, in the directory it was moved into, and its
// path as the user knows it, relative to that directory.
struct PendingRemoval {
  std::string aside;
  std::string original;
};

// The `attempt`th name to try for an entry moved aside by the process `process_id`; a
// name already taken is answered with the next attempt's.
std::string aside_name(std::uint32_t process_id, std::uint32_t attempt);

// How long the entries may take to go once the emptying is done.
inline constexpr std::chrono::milliseconds kPendingRemovalLimit{5000};

struct WaitCalls {
  std::function<bool(const PendingRemoval&)> gone;  // whether the entry has gone by now
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> pause;
};

// Checks every entry until each has gone, pausing between rounds, for `limit` at the most;
// then fails naming the first entry still there, as the user knows it.
Status wait_until_gone(const std::vector<PendingRemoval>& pending, std::chrono::milliseconds limit,
                       const WaitCalls& calls);

}  // namespace kodra::windows
