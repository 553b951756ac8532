# kodra_embed(TARGET name DIR tree SYMBOL function)
#
# Compiles every file under DIR into a static library TARGET that defines
# `const kodra::EmbeddedAssets& FUNCTION()`. The generator reruns whenever a file under DIR
# changes, and the glob is checked at build time, so added files are picked up too.
function(kodra_embed)
  cmake_parse_arguments(EMBED "" "TARGET;DIR;SYMBOL" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${EMBED_DIR}/*")
  set(out "${CMAKE_BINARY_DIR}/generated/${EMBED_TARGET}.cc")
  # A removed or renamed file leaves every remaining input older than the table, so the
  # table also depends on the list of paths, rewritten only when that list changes.
  set(path_list "${CMAKE_BINARY_DIR}/generated/${EMBED_TARGET}.paths")
  list(JOIN files "\n" path_text)
  set(old_text "")
  if(EXISTS "${path_list}")
    file(READ "${path_list}" old_text)
  endif()
  if(NOT EXISTS "${path_list}" OR NOT old_text STREQUAL path_text)
    file(WRITE "${path_list}" "${path_text}")
  endif()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tools/embed_assets.py"
            --dir "${EMBED_DIR}" --symbol "${EMBED_SYMBOL}" --out "${out}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/embed_assets.py" "${path_list}" ${files}
    COMMENT "Embedding ${EMBED_DIR}"
    VERBATIM)
  add_library(${EMBED_TARGET} STATIC "${out}")
  target_include_directories(${EMBED_TARGET} PUBLIC "${CMAKE_SOURCE_DIR}/src")
endfunction()
