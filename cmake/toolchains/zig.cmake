# The shared part of the toolchains that build the macOS and musl add-ons with the zig
# compiler's clang and its libc++, linked in statically (tools/cross-tools.sh fetches zig, the
# zlib sources and Debian's musl into build-sysroots/cross-tools/). A target's file sets
# CMAKE_SYSTEM_NAME, CMAKE_SYSTEM_PROCESSOR, KODRA_PLATFORM and KODRA_ZIG_TARGET (zig's
# name of the target with its oldest system version), then includes this one.
#
# KODRA_CROSS_TOOLS: where tools/cross-tools.sh put them; by default the checkout's.
get_filename_component(_kodra_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(NOT KODRA_CROSS_TOOLS)
  set(KODRA_CROSS_TOOLS "${_kodra_root}/build-sysroots/cross-tools")
endif()
if(NOT EXISTS "${KODRA_CROSS_TOOLS}/.complete")
  message(FATAL_ERROR "${KODRA_CROSS_TOOLS} holds no cross tools; fetch them with "
                      "tools/cross-tools.sh ${KODRA_CROSS_TOOLS}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KODRA_CROSS_TOOLS)

set(KODRA_ZIG "${KODRA_CROSS_TOOLS}/zig/zig")
# The compiler is zig with its mode as a fixed argument. Named as the compiler's target (a
# clang option that zig takes), the target also makes CMake identify the compiler by
# compiling alone: a link would have zig build a C library and runtime for nothing.
set(CMAKE_C_COMPILER "${KODRA_ZIG}" cc)
set(CMAKE_CXX_COMPILER "${KODRA_ZIG}" c++)
set(CMAKE_C_COMPILER_TARGET ${KODRA_ZIG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${KODRA_ZIG_TARGET})
find_program(CMAKE_AR NAMES llvm-ar-19 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-19 REQUIRED)
# Checks compile only: linking is the add-on's own affair (see cmake/addon_link.cmake).
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH "${KODRA_CROSS_TOOLS}/zig/lib")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# zlib is compiled from its sources with the rest: neither target has an archive of it here.
set(KODRA_ZLIB_SOURCE_DIR "${KODRA_CROSS_TOOLS}/zlib")

# CMake reads a toolchain file more than once: the flags are set, not appended.
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  # A call of something newer than the oldest macOS the add-on is for would fail only there,
  # when it loads or when the call is made: refuse it here.
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_INIT "-Werror=unguarded-availability -Werror=unguarded-availability-new")
  endforeach()
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # What is shipped carries no symbol table beyond the dynamic one (zig's C++ runtime comes
  # with debugging information).
  set(CMAKE_MODULE_LINKER_FLAGS_INIT "-s")
endif()
