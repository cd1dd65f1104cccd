# SPDX-License-Identifier: MIT
# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS, set
# in cmake/package_components.cmake): takes out of the shared library's
# package the postinst and postrm scripts that CPack writes for every
# library under /usr/lib, which call ldconfig. The package's ldconfig
# trigger (packaging/triggers) does that work, as Debian wants it done.
# The package is unpacked and packed again by dpkg-deb, whose archives
# depend on the contents and SOURCE_DATE_EPOCH alone.
find_program(FILTERS_DPKG_DEB dpkg-deb)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  if(NOT name MATCHES "^${CPACK_DEBIAN_LIBRARY_PACKAGE_NAME}_.*\\.deb$")
    continue()
  endif()
  if(NOT FILTERS_DPKG_DEB)
    message(WARNING "dpkg-deb not found: ${name} keeps CPack's ldconfig scripts")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${FILTERS_DPKG_DEB} --raw-extract "${package}" "${tree}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  execute_process(COMMAND ${FILTERS_DPKG_DEB} --root-owner-group -Zgzip --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
