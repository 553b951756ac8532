# Run as a script (cmake -P) at build time by cmake/darwin.cmake: has zig build libc++,
# libc++abi and compiler-rt for the target, which it does when it first links C++ for one,
# by linking a probe library, and copies the archives that the link line it prints names
# into OUT (a copy of our own: zig may clean its cache).
#
#   cmake -DZIG=... -DTARGET=... -DOUT=... -P zig_runtime.cmake
file(MAKE_DIRECTORY "${OUT}/probe")
file(WRITE "${OUT}/probe/probe.c" "int kodra_runtime_probe;\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ZIG_VERBOSE_LINK=1
          "${ZIG}" c++ -target ${TARGET} -O2 -fno-sanitize=all -shared probe.c -o probe.dylib
  WORKING_DIRECTORY "${OUT}/probe"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
foreach(archive libc++.a libc++abi.a libcompiler_rt.a)
  string(REPLACE "+" "\\+" pattern "${archive}")
  string(REGEX MATCH "[^ \n]*/${pattern}" found "${output}")
  if(NOT status EQUAL 0 OR NOT found)
    message(FATAL_ERROR "zig built no ${archive} for ${TARGET}:\n${output}")
  endif()
  file(COPY_FILE "${found}" "${OUT}/${archive}" ONLY_IF_DIFFERENT)
endforeach()
