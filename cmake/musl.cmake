# In the musl builds: the stand-in Node-API host that the tests run the musl add-on with
# (test/musl/napi_host.c), built only on request. zig's compiler driver links every musl
# program statically, and a static musl cannot load an add-on, so zig's own build command
# makes it: a dynamic program that exports its Node-API functions for the add-on to bind to.
if(KODRA_ZIG AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(_kodra_host "${CMAKE_BINARY_DIR}/napi_host")
  add_custom_command(
    OUTPUT "${_kodra_host}"
    COMMAND "${KODRA_ZIG}" build-exe -dynamic -lc -rdynamic -O ReleaseSafe -fstrip
            -target ${KODRA_ZIG_TARGET} -I "${NODE_API_HEADERS_DIR}" -DNAPI_VERSION=8
            "${CMAKE_SOURCE_DIR}/test/musl/napi_host.c" "-femit-bin=${_kodra_host}"
    DEPENDS "${CMAKE_SOURCE_DIR}/test/musl/napi_host.c"
    COMMENT "Building the stand-in Node-API host for ${KODRA_PLATFORM}"
    VERBATIM)
  add_custom_target(kodra_napi_host DEPENDS "${_kodra_host}")
endif()
