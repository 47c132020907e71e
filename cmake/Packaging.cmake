# One Debian package with everything the project installs:
#   cmake --build build --target package     (or: cd build && cpack)
# gives build/telmira_<version>-1_<arch>.deb.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telmira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Domowy Telmira")
set(CPACK_PACKAGE_CONTACT "Domowy Telmira <biuro@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configuration tool for the DOMOWY TELMIRA GSM SMS-notification device")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "configuration tool for the DOMOWY TELMIRA GSM SMS-notification device
 telmira talks to the device over a serial cable: it reads the device's
 settings, lets the user edit them (SMS centre, user numbers, outputs,
 input masks, alarm messages), checks them and writes them back. Settings
 can be saved to and loaded from template files (*.sbn) without a device.
 .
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

include(CPack)
