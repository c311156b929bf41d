# The build kit: what tarrowin-build needs from this tree to build any product's installer
# and uninstaller without CMake: the compiler and flags the installer was compiled with, the
# libraries of each program and the host's in link order, the resource scripts of both
# programs and the default pictures.
# Written to lib/tarrowin-kit.txt, one value a line under [section] headings.
#
# `tarrowin-kit` builds everything the kit names, with tarrowin-build itself; a product's
# build (the example's, a test's) depends on it, and on TARROWIN_KIT_LIBRARIES for
# rebuilding when a library changes.

string(TOUPPER "${CMAKE_BUILD_TYPE}" kit_config)
separate_arguments(kit_compile UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${kit_config}}")
get_directory_property(kit_options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
get_directory_property(kit_link DIRECTORY ${CMAKE_SOURCE_DIR} LINK_OPTIONS)
separate_arguments(kit_link_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${kit_config}}")
list(APPEND kit_compile ${kit_options} -std=c++20 -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/winsim/include)
list(APPEND kit_link ${kit_link_flags})
# The winsim program a product's build links is a preview for the publisher, who has no use for
# the debugging information of the libraries: writing it costs a small product's build about a
# tenth of its time. A debugging or sanitizing tree keeps it, for its reports' file and line.
if(NOT kit_config STREQUAL "DEBUG" AND NOT TARROWIN_SANITIZE)
  list(APPEND kit_compile -g0)
  list(APPEND kit_link -Wl,--strip-debug)
endif()

# The start-up that calls WinMain, the installer's layers top down, then winsim's services
# as one group (they call each other both ways), then what the host provides.
# The uninstaller's libraries are the same with its own layer in place of the wizard.
get_property(kit_winsim GLOBAL PROPERTY WINSIM_LIBRARIES)
set(TARROWIN_KIT_LIBRARIES winsim_main tarrowin_wizard tarrowin_uninstaller tarrowin_registration tarrowin_core
    ${kit_winsim})
set(kit_below_program $<TARGET_FILE:tarrowin_registration> $<TARGET_FILE:tarrowin_core> -Wl,--start-group)
foreach(library ${kit_winsim})
  list(APPEND kit_below_program $<TARGET_FILE:${library}>)
endforeach()
list(APPEND kit_below_program -Wl,--end-group)
pkg_check_modules(KIT_HOST REQUIRED freetype2 fontconfig sdl2 x11 libpng)
list(APPEND kit_below_program ${KIT_HOST_LINK_LIBRARIES} ${KIT_HOST_LDFLAGS_OTHER} -pthread)
set(kit_libraries $<TARGET_FILE:winsim_main> $<TARGET_FILE:tarrowin_wizard> ${kit_below_program})
set(kit_uninstaller_libraries $<TARGET_FILE:winsim_main> $<TARGET_FILE:tarrowin_uninstaller> ${kit_below_program})

# The payload decoder of each codec. tarrowin_core holds the LZHUF one, which a program takes
# from its archive when nothing else defines the decoder's functions; an LZMA product's
# program puts the LZMA decoder whole before the libraries, so the LZHUF one is never taken.
list(APPEND TARROWIN_KIT_LIBRARIES tarrowin_lzma_decoder tarrowin_lzma_stream)
set(kit_decoder_lzma -Wl,--whole-archive $<TARGET_FILE:tarrowin_lzma_decoder> $<TARGET_FILE:tarrowin_lzma_stream>
                     -Wl,--no-whole-archive)
list(JOIN kit_decoder_lzma "\n" kit_decoder_lzma_text)

list(JOIN kit_compile "\n" kit_compile_text)
list(JOIN kit_link "\n" kit_link_text)
list(JOIN kit_libraries "\n" kit_libraries_text)
list(JOIN kit_uninstaller_libraries "\n" kit_uninstaller_libraries_text)
set(kit_text "[compiler]\n${CMAKE_CXX_COMPILER}\n")
if(CMAKE_CXX_COMPILER_LAUNCHER)
  string(APPEND kit_text "[launcher]\n${CMAKE_CXX_COMPILER_LAUNCHER}\n")
endif()
string(APPEND kit_text
  "[compile]\n${kit_compile_text}\n"
  "[link]\n${kit_link_text}\n"
  "[libraries]\n${kit_libraries_text}\n"
  "[uninstaller-libraries]\n${kit_uninstaller_libraries_text}\n"
  "[decoder lzhuf]\n"
  "[decoder lzma]\n${kit_decoder_lzma_text}\n"
  "[script]\n${CMAKE_SOURCE_DIR}/resources/tarrowin.rc\n"
  "[uninstaller-script]\n${CMAKE_SOURCE_DIR}/resources/uninstall.rc\n"
  "[art]\n${CMAKE_SOURCE_DIR}/resources/art\n"
  "[strip]\n${CMAKE_STRIP}\n")
if(TARGET tarrowin_win32_kit)
  string(APPEND kit_text "[windows-kit]\n${TARROWIN_WIN32_KIT}\n")
endif()
set(TARROWIN_KIT ${CMAKE_BINARY_DIR}/lib/tarrowin-kit.txt)
file(GENERATE OUTPUT ${TARROWIN_KIT} CONTENT "${kit_text}")

add_custom_target(tarrowin-kit)
add_dependencies(tarrowin-kit tarrowin-build ${TARROWIN_KIT_LIBRARIES})
set(kit_files ${TARROWIN_KIT})
if(TARGET tarrowin_win32_kit)
  add_dependencies(tarrowin-kit tarrowin_win32_kit)
  list(APPEND kit_files ${TARROWIN_WIN32_KIT})
endif()

# tarrowin_build_product(<target> PRODUCT <ini> OUTDIR <dir> [KEEP <dir>] [UNINSTALLER]):
# <target> builds <dir>/setup (and <dir>/setup.exe with the Windows build) with
# tarrowin-build, again whenever the product, the kit or a library of the installer changes.
# UNINSTALLER says that the product has an [uninstaller] section: <dir>/uninstall is made too,
# and with KEEP and the Windows build the uninstaller's Windows program is kept there.
function(tarrowin_build_product target)
  cmake_parse_arguments(ARG "UNINSTALLER" "PRODUCT;OUTDIR;KEEP" "" ${ARGN})
  set(outputs ${ARG_OUTDIR}/setup)
  if(TARGET tarrowin_win32_kit)
    list(APPEND outputs ${ARG_OUTDIR}/setup.exe)
  endif()
  if(ARG_UNINSTALLER)
    list(APPEND outputs ${ARG_OUTDIR}/uninstall)
  endif()
  set(keep)
  if(ARG_KEEP)
    list(APPEND outputs ${ARG_KEEP}/manifest.cpp ${ARG_KEEP}/resources.cpp ${ARG_KEEP}/resources.data.o)
    if(ARG_UNINSTALLER AND TARGET tarrowin_win32_kit)
      list(APPEND outputs ${ARG_KEEP}/uninstaller.exe)
    endif()
    set(keep --keep ${ARG_KEEP})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND tarrowin-build ${ARG_PRODUCT} ${ARG_OUTDIR} -d ${ARG_OUTDIR}.d ${keep}
    DEPENDS tarrowin-build ${kit_files} ${TARROWIN_KIT_LIBRARIES} ${ARG_PRODUCT}
    DEPFILE ${ARG_OUTDIR}.d
    COMMENT "Building the installer of ${ARG_PRODUCT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
  add_dependencies(${target} tarrowin-kit)
endfunction()
