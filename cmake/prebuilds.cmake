# The add-ons that the published package carries, one per platform, each configured with
# its own toolchain (cmake/toolchains/): the glibc ones against a Debian 11 root that
# tools/sysroot.sh makes once and keeps in build-sysroots/, the macOS and musl ones with the
# zig compiler that tools/cross-tools.sh fetches into build-sysroots/cross-tools/ (the
# Windows one: cmake/windows.cmake). One command builds them all and puts them where
# `npm pack` takes them from:
#
#   cmake --build build --target prebuilds      ->  prebuilds/<platform>/create_kodra_app.node
include(ExternalProject)

set(KODRA_SYSROOTS_DIR "${CMAKE_SOURCE_DIR}/build-sysroots" CACHE PATH
    "Where the Debian 11 roots of the shipped add-ons are kept")
set(KODRA_PREBUILT_PLATFORMS linux-x64 linux-arm64)
set(KODRA_DEBIAN_ARCH_linux-x64 amd64)
set(KODRA_DEBIAN_ARCH_linux-arm64 arm64)

add_custom_target(prebuilds)
foreach(platform ${KODRA_PREBUILT_PLATFORMS})
  set(sysroot "${KODRA_SYSROOTS_DIR}/${platform}")
  add_custom_command(
    OUTPUT "${sysroot}/.complete"
    COMMAND bash "${CMAKE_SOURCE_DIR}/tools/sysroot.sh" ${KODRA_DEBIAN_ARCH_${platform}} "${sysroot}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/sysroot.sh"
    COMMENT "Making the Debian 11 root for ${platform}"
    VERBATIM)
  add_custom_target(sysroot-${platform} DEPENDS "${sysroot}/.complete")
  ExternalProject_Add(prebuild-${platform}
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/prebuild-${platform}"
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchains/${platform}.cmake
      -DKODRA_SYSROOT=${sysroot}
      -DCMAKE_BUILD_TYPE=Release
      -DKODRA_TESTS=OFF
      -DNODE_API_HEADERS_DIR=${NODE_API_HEADERS_DIR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target create_kodra_app
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/create_kodra_app.node
                    "${CMAKE_SOURCE_DIR}/prebuilds/${platform}/create_kodra_app.node"
    # Only on demand: the development build needs neither the roots nor the network.
    EXCLUDE_FROM_ALL TRUE
    # The inner build knows its own sources; it runs every time and finds what changed.
    BUILD_ALWAYS TRUE
    # One inner build at a time: each already keeps every core busy.
    USES_TERMINAL_CONFIGURE TRUE
    USES_TERMINAL_BUILD TRUE
    USES_TERMINAL_INSTALL TRUE
    DEPENDS sysroot-${platform})
  add_dependencies(prebuilds prebuild-${platform})
endforeach()

# The zig builds: they share one compiler cache, of which each takes its own C++ runtime,
# and run side by side (each inner build keeps only a few cores busy while zig builds
# libc++). The musl builds also make the stand-in Node-API host that the tests run them with.
set(KODRA_CROSS_TOOLS "${KODRA_SYSROOTS_DIR}/cross-tools")
set(KODRA_ZIG_PLATFORMS darwin-arm64 darwin-x64 linux-x64-musl linux-arm64-musl)
add_custom_command(
  OUTPUT "${KODRA_CROSS_TOOLS}/.complete"
  COMMAND bash "${CMAKE_SOURCE_DIR}/tools/cross-tools.sh" "${KODRA_CROSS_TOOLS}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/cross-tools.sh"
  COMMENT "Fetching zig, zlib's sources and Debian's musl"
  VERBATIM)
add_custom_target(cross-tools DEPENDS "${KODRA_CROSS_TOOLS}/.complete")
set(_kodra_zig_env ${CMAKE_COMMAND} -E env "ZIG_GLOBAL_CACHE_DIR=${CMAKE_BINARY_DIR}/zig-cache")
foreach(platform ${KODRA_ZIG_PLATFORMS})
  set(targets create_kodra_app)
  if(platform MATCHES "-musl$")
    list(APPEND targets kodra_napi_host)
  endif()
  ExternalProject_Add(prebuild-${platform}
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/prebuild-${platform}"
    CMAKE_COMMAND ${_kodra_zig_env} ${CMAKE_COMMAND}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchains/${platform}.cmake
      -DKODRA_CROSS_TOOLS=${KODRA_CROSS_TOOLS}
      -DCMAKE_BUILD_TYPE=Release
      -DKODRA_TESTS=OFF
      -DNODE_API_HEADERS_DIR=${NODE_API_HEADERS_DIR}
    BUILD_COMMAND ${_kodra_zig_env} ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${targets}
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/create_kodra_app.node
                    "${CMAKE_SOURCE_DIR}/prebuilds/${platform}/create_kodra_app.node"
    EXCLUDE_FROM_ALL TRUE
    BUILD_ALWAYS TRUE
    DEPENDS cross-tools)
  # The macOS ones are built on request until the darwin tier of the core links.
  if(NOT platform MATCHES "^darwin-")
    add_dependencies(prebuilds prebuild-${platform})
  endif()
endforeach()
