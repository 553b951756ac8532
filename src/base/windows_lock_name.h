// The name of the mutex that locks a directory on Windows (base/directory.h), made of the
// directory's identity, so that every path to one directory names one lock: its volume's
// serial number and its file index, in hex. Without a namespace: "Global\" or "Local\" goes
// in front. Pure.
#pragma once

#include <cstdint>
#include <string>

namespace kodra::windows {

std::string directory_lock_name(std::uint32_t volume_serial, std::uint64_t file_index);

}  // namespace kodra::windows
