# The Windows programs: a second build tree configured with the cross toolchain.
#
#   tarrowin_add_win32_programs(<target> BINARY_DIR <dir> PROGRAMS_DIR <dir>)
#
# builds the installer for each codec and the uninstaller once, carrying no product, into
# PROGRAMS_DIR (installer-lzhuf.exe, installer-lzma.exe, uninstaller.exe). Every product's
# setup.exe is one of them with the product's resources written in by tarrowin-build.
#
# Where the cross compiler is missing, nothing is added and TARROWIN_WIN32_MISSING names what
# is missing; no product can then be built, and tarrowin-build says so.
include(ExternalProject)

find_program(TARROWIN_MINGW_CXX i686-w64-mingw32-g++)
set(TARROWIN_WIN32_MISSING "")
if(NOT TARROWIN_MINGW_CXX)
  set(TARROWIN_WIN32_MISSING "the i686-w64-mingw32 cross compiler (Debian packages g++-mingw-w64-i686 and binutils-mingw-w64-i686; scripts/install-deps installs them)")
  message(WARNING "No Windows programs: ${TARROWIN_WIN32_MISSING} is missing")
endif()

set(TARROWIN_WIN32_PROGRAMS installer-lzhuf.exe installer-lzma.exe uninstaller.exe)

function(tarrowin_add_win32_programs target)
  cmake_parse_arguments(ARG "" "BINARY_DIR;PROGRAMS_DIR" "" ${ARGN})
  if(TARROWIN_WIN32_MISSING)
    return()
  endif()
  set(byproducts)
  foreach(program ${TARROWIN_WIN32_PROGRAMS})
    list(APPEND byproducts ${ARG_PROGRAMS_DIR}/${program})
  endforeach()
  ExternalProject_Add(${target}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/win32
    BINARY_DIR ${ARG_BINARY_DIR}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/i686-w64-mingw32.cmake
      -DTARROWIN_PROGRAMS_DIR=${ARG_PROGRAMS_DIR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${byproducts})
endfunction()
