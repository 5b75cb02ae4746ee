# The Debian package: `cpack -G DEB` in a build folder makes
# larkspur_<version>_<arch>.deb from the install rules. Its Depends come from
# the shared libraries the program links (dpkg-shlibdeps). Its licence
# (GPL-3+) is in the copyright file that the install rules put in
# usr/share/doc/larkspur, beside the changelog.
set(LARKSPUR_PACKAGE_MAINTAINER "Larkspur developers <larkspur-devel@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME larkspur)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Larkspur")
set(CPACK_PACKAGE_CONTACT ${LARKSPUR_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the ID3v1 tags of MP3 files")
# The long description is wrapped by hand, one line per string: Debian shows
# it as it is written.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Larkspur edits the ID3v1 and ID3v1.1 tag, the fixed 128-byte trailer of\n"
  "MP3 files: title, artist, album, year, comment, track number and genre.\n"
  "Files come from an open dialog, from M3U and PLS playlists or from the\n"
  "file manager by drag and drop, and one click writes the edited tag into\n"
  "every selected file.")
# Debian ships programs without their symbols.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LARKSPUR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's face is DejaVu Sans where "Small Fonts" is missing; the program
# runs without it, in another face.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)

include(CPack)
