# The Windows program: a second build tree configured with the cross toolchain.
#
#   tarrowin_add_win32_kit(<target> BINARY_DIR <dir>)
#
# compiles the installer's objects once, for no product, and writes
# BINARY_DIR/tarrowin-kit-windows.txt, the Windows part of tarrowin-build's kit: with it
# tarrowin-build makes every product's setup.exe beside its setup. TARROWIN_WIN32_KIT names
# that file.
#
# Where the cross compiler is missing, nothing is added and TARROWIN_WIN32_MISSING names
# what is missing; the Wine tests then fail with that message. (win32/ also builds one
# product's program on its own from tarrowin-pack's output, as the reproducible-build test
# does.)
include(ExternalProject)

find_program(TARROWIN_MINGW_CXX i686-w64-mingw32-g++)
find_program(TARROWIN_MINGW_WINDRES i686-w64-mingw32-windres)
set(TARROWIN_WIN32_MISSING "")
if(NOT TARROWIN_MINGW_CXX OR NOT TARROWIN_MINGW_WINDRES)
  set(TARROWIN_WIN32_MISSING "the i686-w64-mingw32 cross compiler (Debian packages g++-mingw-w64-i686 and binutils-mingw-w64-i686; scripts/install-deps installs them)")
  message(WARNING "No Windows program: ${TARROWIN_WIN32_MISSING} is missing")
endif()

function(tarrowin_add_win32_kit target)
  cmake_parse_arguments(ARG "" "BINARY_DIR" "" ${ARGN})
  if(TARROWIN_WIN32_MISSING)
    return()
  endif()
  ExternalProject_Add(${target}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/win32
    BINARY_DIR ${ARG_BINARY_DIR}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/i686-w64-mingw32.cmake
      -DTARROWIN_KIT_ONLY=ON
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${ARG_BINARY_DIR}/tarrowin-kit-windows.txt)
  set(TARROWIN_WIN32_KIT ${ARG_BINARY_DIR}/tarrowin-kit-windows.txt PARENT_SCOPE)
endfunction()
