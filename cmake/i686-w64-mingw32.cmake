# Cross compiling for Windows with Debian's i686-w64-mingw32 toolchain (g++-mingw-w64-i686,
# binutils-mingw-w64-i686): the Windows programs, and with -DTARROWIN_THREAD_MODEL=posix the
# tools (tarrowin-build.exe), which use std::thread: this compiler has it only in the POSIX
# thread model of its "-posix" build, whose threads library is linked in statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TARROWIN_CROSS i686-w64-mingw32)
set(compiler_suffix "")
if(TARROWIN_THREAD_MODEL STREQUAL "posix")
  set(compiler_suffix -posix)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARROWIN_THREAD_MODEL)
find_program(CMAKE_C_COMPILER ${TARROWIN_CROSS}-gcc${compiler_suffix} REQUIRED)
find_program(CMAKE_CXX_COMPILER ${TARROWIN_CROSS}-g++${compiler_suffix} REQUIRED)
find_program(CMAKE_RC_COMPILER ${TARROWIN_CROSS}-windres)

# Libraries and headers come from the toolchain's own root only, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${TARROWIN_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
