# The shipped add-on for Windows on x86-64, cross-built with Debian's mingw-w64 compiler in
# its POSIX thread model (the win32 model has no std::thread or std::mutex). The C++
# library, the compiler's runtime and the thread library are linked in statically, so the
# add-on needs only KERNEL32, msvcrt and other system libraries of Windows; zlib comes from
# the mingw build of zlib (libz-mingw-w64-dev). cmake/windows.cmake does the rest: the
# Node-API import library, the delay-load hook and the export list.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(KODRA_TRIPLE x86_64-w64-mingw32)
set(KODRA_PLATFORM win32-x64)

set(CMAKE_C_COMPILER ${KODRA_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KODRA_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KODRA_TRIPLE}-windres)
set(KODRA_DLLTOOL ${KODRA_TRIPLE}-dlltool)
# Every source sees the wide-character Windows API, Windows 10's declarations, and no min
# and max macros in the way of std::min and std::max.
string(APPEND CMAKE_C_FLAGS_INIT " -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0A00")
string(APPEND CMAKE_CXX_FLAGS_INIT " -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0A00")

set(CMAKE_FIND_ROOT_PATH /usr/${KODRA_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

foreach(kind EXE SHARED MODULE)
  # Without -static the thread library would come as libwinpthread-1.dll.
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()
# What is shipped carries no symbol table.
string(APPEND CMAKE_MODULE_LINKER_FLAGS_INIT " -s")

set(KODRA_ZLIB_ARCHIVE "/usr/${KODRA_TRIPLE}/lib/libz.a")
