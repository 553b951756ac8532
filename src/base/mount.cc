/*
 * Weighs the evidence from strongest to weakest: the root mark, then the mount ids, then the
 * devices.
 */
#include "base/mount.h"

namespace kodra {

bool is_other_mount(const MountFacts& child, const MountFacts& parent) {
  // A false mark settles nothing, so the comparison goes on.
  if (child.is_mount_root.value_or(false)) return true;
  if (child.mount_id && parent.mount_id) return *child.mount_id != *parent.mount_id;
  return child.device != parent.device;
}

}  // namespace kodra
