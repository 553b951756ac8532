/*
 * Builds names for entries set aside, and polls in rounds until the caller's check reports them
 * gone or time runs out.
 */
#include "base/windows_pending_removals.h"

#include <algorithm>

namespace kodra::windows {

std::string aside_name(std::uint32_t process_id, std::uint32_t attempt) {
  // Hidden by its leading dot to the tools that hide such names, and saying whose it is.
  return ".create-kodra-app-" + std::to_string(process_id) + "-" + std::to_string(attempt) +
         ".deleted";
}

Status wait_until_gone(const std::vector<PendingRemoval>& pending, std::chrono::milliseconds limit,
                       const WaitCalls& calls) {
  constexpr std::chrono::milliseconds kRound{50};
  std::vector<const PendingRemoval*> left;
  for (const PendingRemoval& removal : pending) left.push_back(&removal);
  const auto deadline = calls.now() + limit;
  for (;;) {
    // An entry once gone is not asked about again; the rest keep their order, so the error names
    // the earliest.
    std::erase_if(left, [&](const PendingRemoval* removal) { return calls.gone(*removal); });
    if (left.empty()) return {};
    // Comes after the check, so even a zero limit checks once; 2000 ms allows 40 pauses and 41
    // checks.
    if (calls.now() >= deadline) break;
    calls.pause(kRound);
  }
  return fail(Error("another program still holds \"" + left.front()->original +
                        "\" open, which keeps it from being deleted: close it and run again",
                    ErrorKind::kSystem));
}

}  // namespace kodra::windows
