# kodra_embed(TARGET name DIR tree SYMBOL function)
#
# Compiles every file under DIR into a static library TARGET that defines
# `const kodra::EmbeddedAssets& FUNCTION()`. The generator reruns whenever a file under DIR
# changes, and the glob is checked at build time, so added files are picked up too.
function(kodra_embed)
  cmake_parse_arguments(EMBED "" "TARGET;DIR;SYMBOL" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${EMBED_DIR}/*")
  set(out "${CMAKE_BINARY_DIR}/generated/${EMBED_TARGET}.cc")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tools/embed_assets.py"
            --dir "${EMBED_DIR}" --symbol "${EMBED_SYMBOL}" --out "${out}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/embed_assets.py" ${files}
    COMMENT "Embedding ${EMBED_DIR}"
    VERBATIM)
  add_library(${EMBED_TARGET} STATIC "${out}")
  target_include_directories(${EMBED_TARGET} PUBLIC "${CMAKE_SOURCE_DIR}/src")
endfunction()
