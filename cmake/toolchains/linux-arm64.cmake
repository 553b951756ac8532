# The shipped add-on for Linux on 64-bit ARM (see portable.cmake).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KODRA_TRIPLE aarch64-linux-gnu)
set(KODRA_PLATFORM linux-arm64)
set(KODRA_DEBIAN_ARCH arm64)
include("${CMAKE_CURRENT_LIST_DIR}/portable.cmake")
