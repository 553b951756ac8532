# The shipped add-on for Linux on x86-64 (see portable.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KODRA_TRIPLE x86_64-linux-gnu)
set(KODRA_PLATFORM linux-x64)
set(KODRA_DEBIAN_ARCH amd64)
include("${CMAKE_CURRENT_LIST_DIR}/portable.cmake")
