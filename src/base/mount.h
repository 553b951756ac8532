// How emptying a directory tells that another mount is rooted at one of its directories,
// from what the system says of that directory and of the one it was opened from. Linux
// names each mount (a bind mount of a directory of the same file system is another mount
// there) and marks a mount's root; where a system tells only the device, a mount of
// another file system is all there is to see, and on macOS, which has no bind mounts,
// that is all there is.
#pragma once

#include <cstdint>
#include <optional>

namespace kodra {

struct MountFacts {
  std::uint64_t device = 0;
  std::optional<std::uint64_t> mount_id;  // where the system names mounts
  std::optional<bool> is_mount_root;      // where the system says
};

// True when `child` is the root of a mount, or belongs to another mount than `parent`: by
// the mount ids when both are known, by the devices otherwise.
bool is_other_mount(const MountFacts& child, const MountFacts& parent);

}  // namespace kodra
