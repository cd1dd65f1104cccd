# SPDX-License-Identifier: MIT
# Install rules and the Debian packages of the two programs and the library.
#
#   cmake --install build [--prefix DIR]   everything below
#   cmake --install build --component C    one component:
#     programs     the programs, their manual pages (compressed), the README,
#                  the design notes and the example pages
#     library      the shared library          (cmake/install_library.cmake)
#     development  headers, archive, CMake and pkg-config files (same)
#     python       the Python module           (python/CMakeLists.txt)
#   cd build && cpack -G DEB               one package per component
#                                          (cmake/package_components.cmake):
#                                          serbian-filters_<version>_<arch>.deb
#                                          for the programs, and the others
#
# The packages are reproducible: built from the same sources in any folder
# each is the same file byte for byte. Their dates are SOURCE_DATE_EPOCH (by
# default the time of the last commit), the build paths are mapped out of
# the programs (-ffile-prefix-map, in the top-level CMakeLists.txt) and the
# compressed files carry no name or time (gzip -n).
#
# Included at the end of the top-level CMakeLists.txt, after the programs,
# the library and the Python module are defined (the installation
# directories: cmake/install_dirs.cmake).

set(FILTERS_PACKAGE_NAME serbian-filters)
# Debian keeps a package's documents in /usr/share/doc/<package>.
set(FILTERS_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${FILTERS_PACKAGE_NAME})
set(FILTERS_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)

# Manual pages and the changelog are installed compressed, as Debian wants
# them; gzip -n leaves the name and time out, so that the result depends on
# the contents alone.
find_program(FILTERS_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${FILTERS_PACKAGING_DIR}/changelog
               @ONLY)
set(compressed)
foreach(source docs/recodex.1 docs/kirilex.1 ${FILTERS_PACKAGING_DIR}/changelog)
  get_filename_component(name ${source} NAME)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  add_custom_command(
    OUTPUT ${FILTERS_PACKAGING_DIR}/${name}.gz
    COMMAND ${FILTERS_GZIP} -9 -n -c ${source} > ${FILTERS_PACKAGING_DIR}/${name}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND compressed ${FILTERS_PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

# The example Cyrillic page carries the signature's address, so the one
# installed has the address that this build's kirilex writes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/examples/primer-cyr.html)
file(READ ${PROJECT_SOURCE_DIR}/examples/primer-cyr.html page)
string(REPLACE "${FILTERS_DEFAULT_HOMEPAGE}" "${FILTERS_HOMEPAGE}" page "${page}")
file(WRITE ${FILTERS_PACKAGING_DIR}/primer-cyr.html "${page}")

install(TARGETS recodex kirilex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
install(FILES ${FILTERS_PACKAGING_DIR}/recodex.1.gz ${FILTERS_PACKAGING_DIR}/kirilex.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
# The licence, in the machine-readable form Debian reads, and the changes.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${FILTERS_PACKAGING_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/docs/engine.md
              ${PROJECT_SOURCE_DIR}/docs/performance.md ${PROJECT_SOURCE_DIR}/docs/reliability.md
        DESTINATION ${FILTERS_DOC_DIR} COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/examples/primer-cp1250.html
              ${PROJECT_SOURCE_DIR}/examples/primer-utf8.html
              ${FILTERS_PACKAGING_DIR}/primer-cyr.html
        DESTINATION ${FILTERS_DOC_DIR}/examples COMPONENT programs)
# The example page in code page 1250 is in that encoding on purpose.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME ${FILTERS_PACKAGE_NAME} COMPONENT programs)

include(${CMAKE_CURRENT_LIST_DIR}/install_library.cmake)

# Debian packages: the settings they share here, each one's own in
# cmake/package_components.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${FILTERS_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the serbian-filters authors")
set(CPACK_PACKAGE_CONTACT ${FILTERS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FILTERS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FILTERS_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The dependencies (the C and C++ libraries) are read from the programs and
# the libraries themselves where the Debian tool for that is installed
# (package dpkg-dev).
find_program(FILTERS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(FILTERS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
  # Release programs carry the C++ runtime (programs/CMakeLists.txt).
  if(FILTERS_STATIC_CXX_RUNTIME AND CMAKE_BUILD_TYPE STREQUAL "Release")
    set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "libc6")
  endif()
endif()
# The dates in the package: SOURCE_DATE_EPOCH from the environment when
# cpack runs, else the one found at configure time (the environment's then,
# the last commit's, or the time of the top-level CMakeLists.txt).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(NOT git_status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
  endif()
endif()
set(FILTERS_SOURCE_DATE_EPOCH ${epoch})
configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack_options.cmake.in
               ${FILTERS_PACKAGING_DIR}/cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${FILTERS_PACKAGING_DIR}/cpack_options.cmake)
set(CPACK_SOURCE_GENERATOR TGZ)
# The source package (see packaging/cpack_options.cmake.in): outside a git
# checkout, the tree without its .git and its build folders, anchored at the
# root (a folder deeper down may be named build too), and without this
# build's folder when it lies inside the tree.
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\\\\\1" filters_root "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${filters_root}/\\\\.git(/|$)" "^${filters_root}/build[^/]*/"
                              "^${filters_root}/Testing/" "/__pycache__/" "\\\\.pyc$")
string(FIND "${CMAKE_BINARY_DIR}/" "${PROJECT_SOURCE_DIR}/" binary_in_tree)
if(binary_in_tree EQUAL 0 AND NOT CMAKE_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\\\\\1" filters_binary "${CMAKE_BINARY_DIR}")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${filters_binary}/")
endif()
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${PROJECT_SOURCE_DIR};/")
include(${CMAKE_CURRENT_LIST_DIR}/package_components.cmake)
include(CPack)
