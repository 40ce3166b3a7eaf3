# The Debian package, made by scripts/package from a build configured as Debian installs:
# prefix /usr, the multiarch library folder. The package is named and versioned as Debian
# names files (qelpcopy_VERSION_ARCH.deb); its library dependencies are what
# dpkg-shlibdeps finds in the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qelpcopy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QELPcopy maintainers <qelpcopy@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "install data files and applications for a HotSync user")
set(CPACK_PACKAGE_DESCRIPTION
    "QELPcopy installs data files and applications for one user of the HotSync\n"
    "Manager in one pass, started by another installer or a script with everything\n"
    "on its command line. It may show a licence agreement, asks which user to\n"
    "install for when none is named, copies the data files, hands the applications\n"
    "to the manager's install aide and writes an install log. A stand-in for the\n"
    "manager's libraries is included, with the hotsync-standin command to keep its\n"
    "store.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The stand-in libraries are the program's own, in its private folder: dpkg-shlibdeps
# looks for them there rather than in a package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/${QELP_PRIVATE_LIBDIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CompressDocs.cmake)
include(CPack)
