# The shared part of the toolchains that build the shipped add-ons. A target's file sets
# KODRA_TRIPLE, KODRA_PLATFORM, KODRA_DEBIAN_ARCH and the processor name, then includes this one.
#
# The add-on is compiled by clang against a Debian 11 root (glibc 2.31; the symbol test
# holds it to what 2.28 offers) with this machine's C++ standard library, whose static
# archive is linked in and hidden. Unwinding goes through the root's shared
# libgcc_s: the static unwinder of a newer compiler calls into a newer glibc.
#
# KODRA_SYSROOT: the Debian 11 root (tools/sysroot.sh makes it); by default the one that
# the checkout keeps in build-sysroots/.
set(CMAKE_SYSTEM_NAME Linux)

get_filename_component(_kodra_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(NOT KODRA_SYSROOT)
  set(KODRA_SYSROOT "${_kodra_root}/build-sysroots/${KODRA_PLATFORM}")
endif()
if(NOT EXISTS "${KODRA_SYSROOT}/usr/include/stdio.h")
  message(FATAL_ERROR "${KODRA_SYSROOT} is no Debian root with libc6-dev; make it with "
                      "tools/sysroot.sh ${KODRA_DEBIAN_ARCH} ${KODRA_SYSROOT}")
endif()
# Compiler checks run in scratch projects that read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KODRA_SYSROOT)

# The newest libstdc++ of this machine for the target: the host's own, or the cross one.
file(GLOB _kodra_gcc_dirs "/usr/lib/gcc/${KODRA_TRIPLE}/*/libstdc++.a"
                          "/usr/lib/gcc-cross/${KODRA_TRIPLE}/*/libstdc++.a")
list(TRANSFORM _kodra_gcc_dirs REPLACE "/libstdc\\+\\+\\.a$" "")
list(SORT _kodra_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET _kodra_gcc_dirs 0 KODRA_GCC_DIR)
if(NOT KODRA_GCC_DIR)
  message(FATAL_ERROR "no static libstdc++ for ${KODRA_TRIPLE} on this machine")
endif()

set(CMAKE_SYSROOT "${KODRA_SYSROOT}")
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET "${KODRA_TRIPLE}")
set(CMAKE_CXX_COMPILER_TARGET "${KODRA_TRIPLE}")
set(CMAKE_C_FLAGS_INIT "--gcc-install-dir=${KODRA_GCC_DIR}")
set(CMAKE_CXX_FLAGS_INIT "--gcc-install-dir=${KODRA_GCC_DIR}")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld")
endforeach()
# What is shipped carries no symbol table beyond the dynamic one.
string(APPEND CMAKE_MODULE_LINKER_FLAGS_INIT " -Wl,--strip-all")
# Checks compile only: the root has no compiler runtime to link a program with.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(KODRA_PORTABLE ON)
# Put before every C++ source: holds the C++ library's headers to what glibc 2.28 offers.
set(KODRA_CXX_PRELUDE "${CMAKE_CURRENT_LIST_DIR}/glibc-2.28.h")
set(KODRA_ZLIB_ARCHIVE "${KODRA_SYSROOT}/usr/lib/${KODRA_TRIPLE}/libz.a")
# What the add-on links instead of the compiler's default libraries. The compiler's own
# directory holds no libgcc_s.so.1, so the name finds the root's.
set(KODRA_RUNTIME_LIBRARIES
  "${KODRA_GCC_DIR}/libstdc++.a" m pthread dl c "${KODRA_GCC_DIR}/libgcc.a" -l:libgcc_s.so.1)
