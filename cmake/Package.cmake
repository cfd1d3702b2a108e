# The Debian package: `cpack -G DEB` in the build folder makes
# scfview_VERSION_ARCH.deb from what `cmake --install` installs, under /usr.
set(CPACK_PACKAGE_NAME scfview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The scfview developers")
set(CPACK_PACKAGE_CONTACT "${SCFVIEW_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sprite-rotation viewer on an emulated 16-colour VGA PC")
set(CPACK_PACKAGE_DESCRIPTION
    "scfview loads a 30 x 30 sprite from a sprite file, renders sixteen turned
views of it on a 640 x 350, 16-colour VGA screen and steps through them with
the arrow keys, exactly as a small MS-DOS viewer did. It runs that program on
an emulated PC of its own and shows the screen in a window, in a text
terminal, or headless for scripts, with snapshots and scripted keys.
.
scftool makes sprite files from text art or PNG pictures, lists their records
and exports a record or the sixteen views as PNG or GIF.")
if(SCFVIEW_COM)
  string(APPEND CPACK_PACKAGE_DESCRIPTION
         " The same viewer\nbuilt for DOS, SCFVIEW.COM, comes along for DOSBox.")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages, as dpkg-shlibdeps finds them from what the
# programs and modules link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
