# Debian's own source of a package, fetched once with `apt-get source` and kept:
#   cmake -DPACKAGE=<name> -DVERSION=<Debian version> -DSOURCE_DIR=<folder> -P DebianSource.cmake
# leaves in SOURCE_DIR the source tree of that version, with Debian's patches applied, as the
# Debian package was built from it. apt checks every file it fetches against the archive's
# signed index, so nothing unchecked enters the build. A SOURCE_DIR that is complete already
# (the mark below) is left as it is: later builds, of this tree or another, fetch nothing.
# It needs deb-src entries for Debian's archive, which scripts/install-deps adds.
if(NOT PACKAGE OR NOT VERSION OR NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DPACKAGE=<name> -DVERSION=<version> -DSOURCE_DIR=<folder> -P DebianSource.cmake")
endif()
set(complete ${SOURCE_DIR}/.tarrowin-debian-source)
if(EXISTS ${complete})
  return()
endif()

# One build at a time fetches; another that waited finds it done.
get_filename_component(parent ${SOURCE_DIR} DIRECTORY)
file(MAKE_DIRECTORY ${parent})
file(LOCK ${SOURCE_DIR}.lock TIMEOUT 600 RESULT_VARIABLE locked)
if(NOT locked EQUAL 0)
  message(FATAL_ERROR "cannot lock ${SOURCE_DIR}.lock to fetch ${PACKAGE}: ${locked}")
endif()
if(EXISTS ${complete})
  return()
endif()

find_program(APT_GET apt-get)
find_program(DPKG_SOURCE dpkg-source)
if(NOT APT_GET OR NOT DPKG_SOURCE)
  message(FATAL_ERROR "fetching Debian's source of ${PACKAGE} needs apt-get and dpkg-source (Debian's apt and dpkg-dev)")
endif()
set(fetching ${SOURCE_DIR}.fetching)
file(REMOVE_RECURSE ${fetching})
file(MAKE_DIRECTORY ${fetching})
# apt downloads as its own unprivileged user, who must be able to write here.
file(CHMOD ${fetching} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
     GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
execute_process(COMMAND ${APT_GET} source -q --only-source ${PACKAGE}=${VERSION}
  WORKING_DIRECTORY ${fetching} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
# The tree dpkg-source unpacked: PACKAGE-UPSTREAM, the version without epoch and Debian revision.
string(REGEX REPLACE "^[0-9]+:" "" upstream ${VERSION})
string(REGEX REPLACE "-[^-]*$" "" upstream ${upstream})
set(unpacked ${fetching}/${PACKAGE}-${upstream})
if(NOT status EQUAL 0 OR NOT IS_DIRECTORY ${unpacked})
  message(FATAL_ERROR "apt-get source ${PACKAGE}=${VERSION} failed; the Windows build of tarrowin-build needs "
    "Debian's source of ${PACKAGE} (scripts/install-deps adds the deb-src entries it needs):\n${output}")
endif()
file(REMOVE_RECURSE ${SOURCE_DIR})
file(RENAME ${unpacked} ${SOURCE_DIR})
file(WRITE ${complete} "apt-get source ${PACKAGE}=${VERSION}\n")
file(REMOVE_RECURSE ${fetching})
message(STATUS "Fetched Debian's source of ${PACKAGE} ${VERSION} into ${SOURCE_DIR}")
