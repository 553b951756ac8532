# Windows x64. Included twice over, so to speak:
#
# In the build for Windows (cmake/toolchains/win32-x64.cmake) it finishes the add-on: an
# import library for the Node-API functions of node.exe, made at build time from
# node-api-headers' def/node_api.def and delay-loaded (see src/addon/delay_load_hook_win.cc),
# the hook itself, and src/addon/exports.def, which exports napi_register_module_v1 and
# nothing else (without a .def file the linker would export every symbol). It also defines
# what the Wine tests run besides the add-on, built only on request: an add-on with a
# stand-in core (test/windows/standin_run.cc), a fake tool (test/windows/fake_tool.cc) and
# a program that types into the console (test/windows/console_typist.cc). The unit tests
# are built there too, and run under Wine by `ctest` in that build directory.
#
# In the development build on Linux it defines `prebuild-win32-x64`, which configures and
# builds that Windows build in build/prebuild-win32-x64/, and the real add-on into
# prebuilds/win32-x64/ as part of `prebuilds` (KODRA_WINDOWS_ADDON, on unless switched off
# for a machine without mingw-w64).
if(WIN32)
  get_filename_component(_kodra_node_api_def "${NODE_API_HEADERS_DIR}/../def/node_api.def" ABSOLUTE)
  set(KODRA_NODE_API_IMPORTS "${CMAKE_BINARY_DIR}/node_api_delay.a")
  add_custom_command(
    OUTPUT "${KODRA_NODE_API_IMPORTS}"
    COMMAND ${KODRA_DLLTOOL} -d "${_kodra_node_api_def}" -y "${KODRA_NODE_API_IMPORTS}" -D node.exe
    DEPENDS "${_kodra_node_api_def}"
    COMMENT "Making the delay-loaded import library of node.exe's Node-API functions"
    VERBATIM)
  add_custom_target(node_api_imports DEPENDS "${KODRA_NODE_API_IMPORTS}")

  # What every Windows add-on adds to the binding and its core.
  function(kodra_windows_addon target)
    target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/src/addon/delay_load_hook_win.cc"
                                     "${CMAKE_SOURCE_DIR}/src/addon/exports.def")
    # node_api.h declares the functions as imports only when it builds an extension.
    target_compile_definitions(${target} PRIVATE BUILDING_NODE_EXTENSION)
    target_link_libraries(${target} PRIVATE "${KODRA_NODE_API_IMPORTS}")
    add_dependencies(${target} node_api_imports)
  endfunction()
  kodra_windows_addon(create_kodra_app)

  # The pure Windows units, which the test programs use directly.
  file(GLOB _kodra_windows_units CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/base/windows_*.cc")
  list(FILTER _kodra_windows_units EXCLUDE REGEX "_test\\.cc$")
  add_library(kodra_windows_units STATIC EXCLUDE_FROM_ALL ${_kodra_windows_units}
              "${CMAKE_SOURCE_DIR}/src/base/utf8.cc")
  target_include_directories(kodra_windows_units PUBLIC "${CMAKE_SOURCE_DIR}/src")

  # The stand-in also carries the core's process runner with what it needs.
  add_library(create_kodra_app_standin MODULE EXCLUDE_FROM_ALL src/addon/binding.cc
              test/windows/standin_run.cc src/testing/running_programs_testing_win.cc
              src/base/process_win.cc src/base/environment_win.cc src/base/interrupt_gate.cc
              src/base/win32_win.cc src/base/error.cc src/base/error_win.cc)
  set_target_properties(create_kodra_app_standin PROPERTIES
    PREFIX "" SUFFIX ".node" OUTPUT_NAME create_kodra_app
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/standin")
  target_include_directories(create_kodra_app_standin PRIVATE "${NODE_API_HEADERS_DIR}")
  target_compile_definitions(create_kodra_app_standin PRIVATE NAPI_VERSION=8)
  target_link_libraries(create_kodra_app_standin PRIVATE kodra_windows_units "${KODRA_ZLIB_ARCHIVE}"
                        Threads::Threads)
  kodra_windows_addon(create_kodra_app_standin)

  add_executable(kodra_fake_tool EXCLUDE_FROM_ALL test/windows/fake_tool.cc)
  target_link_libraries(kodra_fake_tool PRIVATE kodra_windows_units)
  target_link_options(kodra_fake_tool PRIVATE -municode)

  add_executable(kodra_console_typist EXCLUDE_FROM_ALL test/windows/console_typist.cc)
  target_link_libraries(kodra_console_typist PRIVATE kodra_windows_units)
  target_link_options(kodra_console_typist PRIVATE -municode)
elseif(NOT KODRA_PLATFORM)
  include(ExternalProject)
  option(KODRA_WINDOWS_ADDON "Build the Windows add-on into prebuilds/ with the others" ON)
  set(_kodra_windows_targets create_kodra_app_standin kodra_fake_tool kodra_console_typist
      unit_tests)
  set(_kodra_windows_install ${CMAKE_COMMAND} -E true)
  if(KODRA_WINDOWS_ADDON)
    list(APPEND _kodra_windows_targets create_kodra_app)
    set(_kodra_windows_install ${CMAKE_COMMAND} -E copy <BINARY_DIR>/create_kodra_app.node
        "${CMAKE_SOURCE_DIR}/prebuilds/win32-x64/create_kodra_app.node")
  endif()
  ExternalProject_Add(prebuild-win32-x64
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/prebuild-win32-x64"
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchains/win32-x64.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DKODRA_TESTS=ON
      -DNODE_API_HEADERS_DIR=${NODE_API_HEADERS_DIR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${_kodra_windows_targets}
    INSTALL_COMMAND ${_kodra_windows_install}
    EXCLUDE_FROM_ALL TRUE
    BUILD_ALWAYS TRUE
    USES_TERMINAL_CONFIGURE TRUE
    USES_TERMINAL_BUILD TRUE
    USES_TERMINAL_INSTALL TRUE)
  if(KODRA_WINDOWS_ADDON)
    add_dependencies(prebuilds prebuild-win32-x64)
  endif()
endif()
