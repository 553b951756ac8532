# The macOS add-on is a Mach-O bundle that imports libSystem alone and exports only
# napi_register_module_v1; the Node-API functions are left to the hosting node binary
# (looked up in it when the bundle loads). zig compiles it (cmake/toolchains/zig.cmake), but
# zig's own linker cannot make a bundle nor limit the exports, so Debian's ld64.lld links
# it, with the C++ runtime archives that zig builds for the target and libSystem's stub
# from zig's macOS files.
# ld64.lld signs an arm64 image ad hoc, as Apple's linker does: macOS on Apple silicon loads
# no unsigned code.
find_program(KODRA_LD64 NAMES ld64.lld-19 ld64.lld REQUIRED)
set(_kodra_darwin_libc "${KODRA_CROSS_TOOLS}/zig/lib/libc/darwin")

# The SDK that zig's headers and libSystem stub come from, as the image records it.
file(READ "${_kodra_darwin_libc}/SDKSettings.json" _kodra_sdk_settings)
string(JSON KODRA_MACOS_SDK GET "${_kodra_sdk_settings}" MinimalDisplayName)

# zig's C++ runtime for the target (cmake/zig_runtime.cmake), made while the sources compile.
set(_kodra_runtime_dir "${CMAKE_BINARY_DIR}/zig-runtime")
set(KODRA_DARWIN_RUNTIME libc++.a libc++abi.a libcompiler_rt.a)
list(TRANSFORM KODRA_DARWIN_RUNTIME PREPEND "${_kodra_runtime_dir}/")
add_custom_command(
  OUTPUT ${KODRA_DARWIN_RUNTIME}
  COMMAND "${CMAKE_COMMAND}" "-DZIG=${KODRA_ZIG}" "-DTARGET=${KODRA_ZIG_TARGET}" "-DOUT=${_kodra_runtime_dir}"
          -P "${CMAKE_SOURCE_DIR}/cmake/zig_runtime.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/cmake/zig_runtime.cmake"
  COMMENT "Having zig build its C++ runtime for ${KODRA_ZIG_TARGET}"
  VERBATIM)
add_custom_target(kodra_darwin_runtime DEPENDS ${KODRA_DARWIN_RUNTIME})

set(_kodra_arch ${CMAKE_SYSTEM_PROCESSOR})
list(JOIN KODRA_DARWIN_RUNTIME " " _kodra_runtime)
string(JOIN " " CMAKE_CXX_CREATE_SHARED_MODULE
  "${KODRA_LD64} -arch ${_kodra_arch} -platform_version macos ${KODRA_MACOS_MINIMUM} ${KODRA_MACOS_SDK}"
  "-bundle <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES> ${_kodra_runtime}"
  "-L${_kodra_darwin_libc} -lSystem")

# Only Node-API is left to the host: each of its functions (node-api-headers' list, the one
# the Windows import library is made from) may stay undefined and is looked up when the
# bundle loads; any other symbol that nothing defines fails the link.
get_filename_component(_kodra_node_api_def "${NODE_API_HEADERS_DIR}/../def/node_api.def" ABSOLUTE)
file(STRINGS "${_kodra_node_api_def}" _kodra_node_api REGEX "^(napi|node_api)_")
set(KODRA_NODE_API_LOOKUPS "${CMAKE_BINARY_DIR}/node_api_lookups.txt")
list(TRANSFORM _kodra_node_api PREPEND "-U _")
list(JOIN _kodra_node_api "\n" _kodra_node_api)
file(CONFIGURE OUTPUT "${KODRA_NODE_API_LOOKUPS}" CONTENT "${_kodra_node_api}\n")

# What makes `target` the shipped bundle: the one export, Node-API left to the host, no
# local symbols, and what no path reaches left out.
function(kodra_darwin_bundle target)
  target_link_options(${target} PRIVATE "@${KODRA_NODE_API_LOOKUPS}"
    "SHELL:-exported_symbol _napi_register_module_v1" -dead_strip -x)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KODRA_NODE_API_LOOKUPS}"
               ${KODRA_DARWIN_RUNTIME})
  add_dependencies(${target} kodra_darwin_runtime)
endfunction()
