# tarrowin-build.exe, the tool for Windows: the same sources as build/bin/tarrowin-build,
# cross compiled in a tree of their own (this project in its Windows mode: the tools and what
# they link, nothing of winsim, the installer or the tests), into build/bin beside the Linux
# tool, so that it finds the same kit, build/lib/tarrowin, by the same rule. Its liblzma, which
# packs the LZMA codec's payloads, is compiled for Windows from Debian's own source of xz-utils,
# of the version the Linux tool links, so that both tools pack the same bytes; the source is
# fetched once (cmake/DebianSource.cmake) into TARROWIN_SOURCE_CACHE and kept there.
#
# TARROWIN_WINDOWS_TOOL=OFF leaves it out (the sanitizer and fuzzing trees, which run nothing
# on Windows); so does a missing cross compiler, as for the Windows programs.
include(ExternalProject)

option(TARROWIN_WINDOWS_TOOL "Build tarrowin-build.exe, the tool for Windows" ON)
# scripts/install-deps fetches into the same folder (the environment's TARROWIN_SOURCE_CACHE
# names another for both), so that a build fetches nothing.
set(source_cache "$ENV{HOME}/.cache/tarrowin")
if(DEFINED ENV{TARROWIN_SOURCE_CACHE})
  set(source_cache "$ENV{TARROWIN_SOURCE_CACHE}")
endif()
set(TARROWIN_SOURCE_CACHE "${source_cache}" CACHE PATH
  "Where Debian's sources that the Windows tool is built from are kept between builds")
set(TARROWIN_WINDOWS_TOOL_EXE ${CMAKE_BINARY_DIR}/bin/tarrowin-build.exe)
set(TARROWIN_WINDOWS_TOOL_MISSING "")

find_program(TARROWIN_MINGW_POSIX_CXX i686-w64-mingw32-g++-posix)
if(NOT TARROWIN_WINDOWS_TOOL)
  set(TARROWIN_WINDOWS_TOOL_MISSING "this tree is configured without it (TARROWIN_WINDOWS_TOOL=OFF)")
elseif(TARROWIN_WIN32_MISSING OR NOT TARROWIN_MINGW_POSIX_CXX)
  set(TARROWIN_WINDOWS_TOOL_MISSING "the i686-w64-mingw32 cross compiler with its POSIX thread model (Debian package g++-mingw-w64-i686; scripts/install-deps installs it)")
  message(WARNING "No tarrowin-build.exe: ${TARROWIN_WINDOWS_TOOL_MISSING} is missing")
endif()
if(TARROWIN_WINDOWS_TOOL_MISSING)
  return()
endif()

# The liblzma the Linux tool links, in Debian's version.
execute_process(COMMAND dpkg-query -W -f=\${Version} liblzma-dev
  OUTPUT_VARIABLE liblzma_version RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR liblzma_version STREQUAL "")
  message(FATAL_ERROR "tarrowin-build.exe links liblzma of the version the Linux tool links, which dpkg-query "
    "cannot tell: is Debian's liblzma-dev installed? (TARROWIN_WINDOWS_TOOL=OFF builds without the Windows tool)")
endif()

set(toolchain ${CMAKE_SOURCE_DIR}/cmake/i686-w64-mingw32.cmake)
set(launcher)
if(TARROWIN_CCACHE)
  set(launcher -DCMAKE_C_COMPILER_LAUNCHER=${TARROWIN_CCACHE} -DCMAKE_CXX_COMPILER_LAUNCHER=${TARROWIN_CCACHE})
endif()
set(xz_source ${TARROWIN_SOURCE_CACHE}/xz-utils-${liblzma_version})
set(xz_build ${CMAKE_BINARY_DIR}/windows-tool/liblzma)
ExternalProject_Add(tarrowin_windows_liblzma
  DOWNLOAD_COMMAND ${CMAKE_COMMAND} -DPACKAGE=xz-utils -DVERSION=${liblzma_version} -DSOURCE_DIR=${xz_source}
    -P ${CMAKE_SOURCE_DIR}/cmake/DebianSource.cmake
  SOURCE_DIR ${xz_source}
  BINARY_DIR ${xz_build}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DTARROWIN_THREAD_MODEL=posix -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF ${launcher}
  # The library alone: xz's commands are of no use here.
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${xz_build} --target liblzma
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${xz_build}/liblzma.a)

ExternalProject_Add(tarrowin_windows_tool
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/windows-tool/tree
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DTARROWIN_THREAD_MODEL=posix -DCMAKE_BUILD_TYPE=Release
    -DTARROWIN_TOOL_DIR=${CMAKE_BINARY_DIR}/bin -DTARROWIN_LIBLZMA=${xz_build}/liblzma.a
    -DTARROWIN_LIBLZMA_INCLUDE=${xz_source}/src/liblzma/api ${launcher}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tarrowin-build
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS tarrowin_windows_liblzma
  BUILD_BYPRODUCTS ${TARROWIN_WINDOWS_TOOL_EXE})
