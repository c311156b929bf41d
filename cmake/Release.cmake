# What a publisher installs, laid out by one rule: tarrowin-build finds its kit in
# <folder of the program>/../lib/tarrowin, installed as from the build tree, on Linux and in
# the Windows zip.
#   make install (PREFIX)    bin/tarrowin-build, lib/tarrowin/ (the Windows programs, the
#                            previews, resources/), share/doc/tarrowin/ (the publisher's guide,
#                            examples/lumenwick, copyright, changelog)
#   make dist                dist/tarrowin_VERSION_amd64.deb (CPack, the same files under /usr,
#                            its dependencies from the libraries the programs link) and
#                            dist/tarrowin-VERSION-windows.zip (cmake/WindowsZip.cmake)
# Installing builds nothing (make install and make dist build first): CPack then packs what
# the tree holds without building it again, also while the tests run it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The publisher's guide: the README's section for publishers, as a page of its own.
set(TARROWIN_GUIDE ${CMAKE_BINARY_DIR}/release/publishers-guide.md)
add_custom_command(OUTPUT ${TARROWIN_GUIDE}
  COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_SOURCE_DIR}/README.md -DGUIDE=${TARROWIN_GUIDE}
    -P ${CMAKE_SOURCE_DIR}/cmake/PublisherGuide.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/PublisherGuide.cmake
  COMMENT "Taking the publisher's guide from the README"
  VERBATIM)
# Debian's changelog of a native package, compressed as its policy asks (no name, no time).
set(changelog ${CMAKE_BINARY_DIR}/release/changelog.gz)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/release/changelog @ONLY)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/release/changelog > ${changelog}
  DEPENDS ${CMAKE_BINARY_DIR}/release/changelog
  VERBATIM)
add_custom_target(tarrowin-release-files ALL DEPENDS ${TARROWIN_GUIDE} ${changelog})

set(kit lib/tarrowin)
set(doc share/doc/tarrowin)
install(TARGETS tarrowin-build RUNTIME DESTINATION bin)
install(TARGETS ${TARROWIN_PREVIEWS} RUNTIME DESTINATION ${kit})
# The Windows programs are read and copied, never run here: plain files.
foreach(program ${TARROWIN_WIN32_PROGRAMS})
  install(FILES ${TARROWIN_KIT_DIR}/${program} DESTINATION ${kit} OPTIONAL)
endforeach()
install(DIRECTORY ${TARROWIN_KIT_DIR}/resources DESTINATION ${kit})
install(FILES ${TARROWIN_GUIDE} ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${doc})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/lumenwick DESTINATION ${doc}/examples)

set(CPACK_PACKAGE_NAME tarrowin)
set(CPACK_PACKAGE_VENDOR "The Tarrowin developers")
set(CPACK_PACKAGE_CONTACT "The Tarrowin developers <tarrowin@tarrowin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "builds Windows installers from a product description")
set(CPACK_PACKAGE_DESCRIPTION "tarrowin-build turns a product's description and files into a\n\
setup.exe for 32-bit Windows, compiling nothing: the installer and uninstaller\n\
are prebuilt, and the product's record, pages, pictures and compressed files\n\
are written into a copy of them. Each build also makes previews of the\n\
installer and uninstaller that run on Linux in winsim, headless or in a window.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The previews draw their pages in these faces (winsim/gdi/face_library.cpp), which no library
# dependency brings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-comic-neue, fonts-dejavu-core")
include(CPack)

# The Windows zip: tarrowin-build.exe and the kit without the previews, which are Linux
# programs, the guide and the example.
set(TARROWIN_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where make dist writes the releases")
set(TARROWIN_WINDOWS_ZIP_ARGS -DKIT_DIR=${TARROWIN_KIT_DIR} -DTOOL=${CMAKE_BINARY_DIR}/bin/tarrowin-build.exe
  -DGUIDE=${TARROWIN_GUIDE} -DEXAMPLE=${CMAKE_SOURCE_DIR}/examples/lumenwick -DVERSION=${PROJECT_VERSION})
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARROWIN_DIST_DIR}
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${CMAKE_BINARY_DIR}/cpack
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/cpack/tarrowin_${PROJECT_VERSION}_amd64.deb ${TARROWIN_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} ${TARROWIN_WINDOWS_ZIP_ARGS} -DOUTPUT_DIR=${TARROWIN_DIST_DIR}
    -P ${CMAKE_SOURCE_DIR}/cmake/WindowsZip.cmake
  COMMENT "Writing ${TARROWIN_DIST_DIR}/tarrowin_${PROJECT_VERSION}_amd64.deb and tarrowin-${PROJECT_VERSION}-windows.zip"
  VERBATIM)
add_dependencies(dist tarrowin-kit tarrowin-release-files)
if(TARGET tarrowin_windows_tool)
  add_dependencies(dist tarrowin_windows_tool)
endif()
