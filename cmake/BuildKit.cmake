# The kit: everything tarrowin-build needs to build any product's installer, in one folder
# beside it (lib/tarrowin, from bin/tarrowin-build), as `make install` lays it out too:
#   installer-lzhuf.exe, installer-lzma.exe, uninstaller.exe   the Windows programs
#   preview-setup-<codec>, preview-uninstall-<codec>          the previews for winsim
#   resources/   the resource scripts of both programs, their headers and the default art, and
#                banner-font.bin, the default banner's letters that tools/banner-font draws with
#                the machine's fonts
# A product's build compiles and links nothing: it writes the product's resources into a copy
# of a Windows program and copies the previews beside it.
#
# `tarrowin-kit` builds the kit with tarrowin-build itself; a product's build (the example's,
# a test's) depends on it.

set(TARROWIN_KIT_DIR ${CMAKE_BINARY_DIR}/lib/tarrowin)
set(kit_resource_files tarrowin.rc uninstall.rc program_info.rc resource.h tarrowin.manifest)
file(GLOB kit_art_files RELATIVE ${CMAKE_SOURCE_DIR}/resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/art/*)
set(kit_files)
foreach(file ${kit_resource_files} ${kit_art_files})
  set(copy ${TARROWIN_KIT_DIR}/resources/${file})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/resources/${file} ${copy}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/${file}
    VERBATIM)
  list(APPEND kit_files ${copy})
endforeach()
set(banner_font ${TARROWIN_KIT_DIR}/resources/banner-font.bin)
add_custom_command(OUTPUT ${banner_font}
  COMMAND banner-font ${banner_font}
  DEPENDS banner-font
  COMMENT "Drawing the default banner's letters"
  VERBATIM)
list(APPEND kit_files ${banner_font})
set(TARROWIN_KIT_RESOURCES ${kit_files})

add_custom_target(tarrowin-kit DEPENDS ${kit_files})
add_dependencies(tarrowin-kit tarrowin-build tarrowin-previews)
if(TARGET tarrowin_win32_programs)
  add_dependencies(tarrowin-kit tarrowin_win32_programs)
  foreach(program ${TARROWIN_WIN32_PROGRAMS})
    list(APPEND kit_files ${TARROWIN_KIT_DIR}/${program})
  endforeach()
endif()
foreach(preview ${TARROWIN_PREVIEWS})
  list(APPEND kit_files $<TARGET_FILE:${preview}>)
endforeach()

# tarrowin_build_product(<target> PRODUCT <ini> OUTDIR <dir> [KEEP <dir>] [UNINSTALLER]):
# <target> builds <dir>/setup.exe and <dir>/setup with tarrowin-build, again whenever the
# product or the kit changes. UNINSTALLER says that the product has an [uninstaller] section:
# <dir>/uninstall is made too, and with KEEP the uninstaller's Windows program is kept there
# beside the record.
function(tarrowin_build_product target)
  cmake_parse_arguments(ARG "UNINSTALLER" "PRODUCT;OUTDIR;KEEP" "" ${ARGN})
  set(outputs ${ARG_OUTDIR}/setup ${ARG_OUTDIR}/setup.exe)
  if(ARG_UNINSTALLER)
    list(APPEND outputs ${ARG_OUTDIR}/uninstall)
  endif()
  set(keep)
  if(ARG_KEEP)
    list(APPEND outputs ${ARG_KEEP}/record.bin)
    if(ARG_UNINSTALLER)
      list(APPEND outputs ${ARG_KEEP}/uninstaller.exe)
    endif()
    set(keep --keep ${ARG_KEEP})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND tarrowin-build ${ARG_PRODUCT} ${ARG_OUTDIR} -d ${ARG_OUTDIR}.d ${keep}
    DEPENDS tarrowin-build ${kit_files} ${ARG_PRODUCT}
    DEPFILE ${ARG_OUTDIR}.d
    COMMENT "Building the installer of ${ARG_PRODUCT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
  add_dependencies(${target} tarrowin-kit)
endfunction()
