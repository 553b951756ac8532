# The shipped add-on for Linux with musl (Alpine and others) on x86-64 (see zig.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KODRA_PLATFORM linux-x64-musl)
set(KODRA_ZIG_TARGET x86_64-linux-musl)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
