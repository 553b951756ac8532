# The shipped add-on for macOS 10.15 and newer on Intel processors (see zig.cmake).
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KODRA_PLATFORM darwin-x64)
set(KODRA_MACOS_MINIMUM 10.15)
set(KODRA_ZIG_TARGET x86_64-macos.${KODRA_MACOS_MINIMUM})
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
