# SPDX-License-Identifier: MIT
# Install rules and the Debian package of the two programs.
#
#   cmake --install build [--prefix DIR]   the programs, their manual pages,
#                                          the README and the example pages
#   cd build && cpack -G DEB               serbian-filters_<version>_<arch>.deb
#
# Included at the end of the top-level CMakeLists.txt, after both programs
# are defined.
include(GNUInstallDirs)

set(FILTERS_PACKAGE_NAME serbian-filters)
# Debian keeps a package's documents in /usr/share/doc/<package>.
set(FILTERS_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${FILTERS_PACKAGE_NAME})

install(TARGETS recodex kirilex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/recodex.1 ${PROJECT_SOURCE_DIR}/docs/kirilex.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence, in the machine-readable form Debian reads.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${FILTERS_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/primer-cp1250.html
              ${PROJECT_SOURCE_DIR}/examples/primer-utf8.html
              ${PROJECT_SOURCE_DIR}/examples/primer-cyr.html
        DESTINATION ${FILTERS_DOC_DIR}/examples)

# Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${FILTERS_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The recodex and kirilex developers")
set(CPACK_PACKAGE_CONTACT "The recodex and kirilex developers <maintainers@localhost>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "filters that convert Serbian web pages to UTF-8 and to Cyrillic script")
set(CPACK_PACKAGE_DESCRIPTION
    "recodex converts an HTML page from one of 25 8-bit encodings (IBM and Windows
code pages, ISO 8859 parts, KOI8-R) to UTF-8, decoding numeric character
references and replacing the charset meta tag. kirilex transliterates a UTF-8
page or plain text from Serbian Latin to Serbian Cyrillic script, with Serbian
quotation marks, leaving markup, scripts, addresses and other Latin forms
unchanged.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The dependencies are read from the programs themselves where the Debian
# tool for that is installed (package dpkg-dev); otherwise it is the C
# library (the programs carry the C++ library in themselves).
find_program(FILTERS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(FILTERS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")
include(CPack)
