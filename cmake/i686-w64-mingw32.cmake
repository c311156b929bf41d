# Cross compiling the Windows programs with Debian's i686-w64-mingw32 toolchain
# (g++-mingw-w64-i686, binutils-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TARROWIN_CROSS i686-w64-mingw32)
find_program(CMAKE_C_COMPILER ${TARROWIN_CROSS}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER ${TARROWIN_CROSS}-g++ REQUIRED)

# Libraries and headers come from the toolchain's own root only, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${TARROWIN_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
