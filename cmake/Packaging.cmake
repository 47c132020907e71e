# One Debian package with everything the project installs:
#   cmake --build build --target package     (or: cd build && cpack)
# gives build/telmira_<version>-1_<arch>.deb. tools/check-package.sh checks
# it, with lintian and hardening-check among others.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telmira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Domowy Telmira")
set(CPACK_PACKAGE_CONTACT "Domowy Telmira <biuro@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configuration tool for the DOMOWY TELMIRA GSM SMS-notification device")
# The extended description only: CPack puts the summary above it, indents
# each line by one space and turns an empty line into the " ." separator.
# A line written indented here would be shown verbatim.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "telmira talks to the device over a serial cable: it reads the device's
settings, lets the user edit them in three windows (SMS centre, user
numbers, outputs, input masks, alarm messages), checks them and writes them
back. Settings can be saved to and loaded from template files (*.sbn), so
that a configuration can be prepared without a device; every complete read
is kept as a backup.

telmira-cli does the same without windows, for installers' scripts: it
shows and compares template files, and reads and writes the device.

telmira-sim plays the device on a pseudo-terminal, for training and
demonstrations without hardware.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Dependencies come from the shared libraries the programs link (dpkg-shlibdeps);
# the window system plugins ship in libqt6gui6, which that already names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)

# The licence goes with the programs wherever they are installed (the MIT
# licence asks for its notice in every copy), as Debian's machine-readable
# copyright file made from LICENSE: the notice's holder, and its text with
# each line indented and each empty line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(Permission is hereby granted.*)$")
    message(FATAL_ERROR "LICENSE: no MIT licence with its copyright line")
endif()
set(TELMIRA_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " TELMIRA_LICENSE_TEXT " ${licence_text}")
configure_file(cmake/debian/copyright.in debian/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The AppStream metainfo, read by software centres beside the desktop entry.
if(UNIX AND NOT APPLE)
    install(FILES app/resources/com.example.telmira.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# What only the Debian package holds, done on CPack's staging tree
# (cmake/DebianStaging.cmake): the Debian changelog, lintian's overrides, and
# the compiler's .comment section taken out of the programs, as dh_strip does.
set(CPACK_TELMIRA_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_TELMIRA_GZIP ${TELMIRA_GZIP})
set(CPACK_TELMIRA_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
set(CPACK_TELMIRA_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianStaging.cmake)

include(CPack)
