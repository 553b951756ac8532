/*
 * Pads both numbers to fixed-width hex, so every name is 42 characters and fits the 64-byte
 * buffer.
 */
#include "base/windows_lock_name.h"

#include <cinttypes>
#include <cstdio>

namespace kodra::windows {

std::string directory_lock_name(std::uint32_t volume_serial, std::uint64_t file_index) {
  char name[64];
  std::snprintf(name, sizeof name, "create-kodra-app-%08" PRIx32 "-%016" PRIx64, volume_serial,
                file_index);
  return name;
}

}  // namespace kodra::windows
