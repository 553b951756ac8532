# The macOS add-on is a Mach-O bundle that imports libSystem alone and exports only
# napi_register_module_v1; the Node-API functions are left to the hosting node binary
# (looked up in it when the bundle loads). zig compiles it (cmake/toolchains/zig.cmake), but zig's own linker
# cannot make a bundle nor limit the exports, so Debian's ld64.lld links it, with the C++
# runtime archives that zig builds for the target and libSystem's stub from zig's macOS files.
# ld64.lld signs an arm64 image ad hoc, as Apple's linker does: macOS on Apple silicon loads
# no unsigned code.
find_program(KODRA_LD64 NAMES ld64.lld-19 ld64.lld REQUIRED)
set(_kodra_darwin_libc "${KODRA_CROSS_TOOLS}/zig/lib/libc/darwin")

# The SDK that zig's headers and libSystem stub come from, as the image records it.
file(READ "${_kodra_darwin_libc}/SDKSettings.json" _kodra_sdk_settings)
string(JSON KODRA_MACOS_SDK GET "${_kodra_sdk_settings}" MinimalDisplayName)

# zig builds libc++, libc++abi and compiler-rt for the target when it first links C++ for
# it; a probe library makes it do so, and the link line it prints names the archives.
set(_kodra_runtime_dir "${CMAKE_BINARY_DIR}/zig-runtime")
file(MAKE_DIRECTORY "${_kodra_runtime_dir}")
file(WRITE "${_kodra_runtime_dir}/probe.c" "int kodra_runtime_probe;\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ZIG_VERBOSE_LINK=1
          "${KODRA_ZIG}" c++ -target ${KODRA_ZIG_TARGET} -O2 -fno-sanitize=all -shared
          probe.c -o probe.dylib
  WORKING_DIRECTORY "${_kodra_runtime_dir}"
  RESULT_VARIABLE _kodra_probe_status
  OUTPUT_VARIABLE _kodra_probe_output
  ERROR_VARIABLE _kodra_probe_output)
set(KODRA_DARWIN_RUNTIME)
foreach(archive libc++.a libc++abi.a libcompiler_rt.a)
  string(REPLACE "+" "\\+" _kodra_pattern "${archive}")
  string(REGEX MATCH "[^ \n]*/${_kodra_pattern}" _kodra_found "${_kodra_probe_output}")
  if(NOT _kodra_probe_status EQUAL 0 OR NOT _kodra_found)
    message(FATAL_ERROR "zig built no ${archive} for ${KODRA_ZIG_TARGET}:\n${_kodra_probe_output}")
  endif()
  # A copy of our own: zig may clean its cache.
  file(COPY_FILE "${_kodra_found}" "${_kodra_runtime_dir}/${archive}" ONLY_IF_DIFFERENT)
  list(APPEND KODRA_DARWIN_RUNTIME "${_kodra_runtime_dir}/${archive}")
endforeach()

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
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KODRA_NODE_API_LOOKUPS}")
endfunction()
