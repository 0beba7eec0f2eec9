# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder (or the `package`
# target) writes orvex_<version>-<release>_<arch>.deb. Only what the install
# rules name goes in: the program and the data of data/; tests, benchmarks
# and their libraries have no install rules and so never become dependencies.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "orvex developers <orvex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture viewer for folders of JPEG pictures")
set(CPACK_PACKAGE_DESCRIPTION
  "orvex shows the JPEG pictures of a folder one after another, with a
Japanese user interface. A folder pane walks the folders and drives; the
picture is shown at its own size, fitted to the window or at 10 % to 500 %,
and is stepped by hand or in a timed slide show. Pictures open from the file
manager, and EXIF orientation is honoured.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links, with the versions dpkg-shlibdeps finds,
# plus what it uses at run time without linking: the Japanese Gothic face,
# the icon theme of its toolbar and folder icons, and Qt's own translations of
# its dialogs. Qt's xcb platform plugin and JPEG plugin come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, adwaita-icon-theme, qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)
# The package's times come from the last commit (cmake/PackageTime.cmake).
set(CPACK_ORVEX_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackageTime.cmake)
include(CPack)
