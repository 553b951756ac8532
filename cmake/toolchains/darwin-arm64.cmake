# The shipped add-on for macOS 11 and newer on Apple silicon (see zig.cmake).
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(KODRA_PLATFORM darwin-arm64)
set(KODRA_MACOS_MINIMUM 11.0)
set(KODRA_ZIG_TARGET aarch64-macos.${KODRA_MACOS_MINIMUM})
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
