# The shipped add-on for Linux with musl (Alpine and others) on 64-bit ARM (see zig.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KODRA_PLATFORM linux-arm64-musl)
set(KODRA_ZIG_TARGET aarch64-linux-musl)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
