# SPDX-License-Identifier: MIT
# Run as the development component is installed (install(CODE) in
# cmake/install_library.cmake): writes serbian-filters.pc for the prefix
# being installed into, which cmake --install --prefix and cpack set only
# then, and installs it into <libdir>/pkgconfig (under DESTDIR if set).
#
# In: FILTERS_PC_TEMPLATE, FILTERS_PC_FILE (the file written in the build
# tree), FILTERS_PC_LIBDIR and FILTERS_PC_INCLUDEDIR (as GNUInstallDirs gives
# them: relative to the prefix, or absolute), FILTERS_PC_VERSION,
# FILTERS_PC_HOMEPAGE.
set(prefix "${CMAKE_INSTALL_PREFIX}")
foreach(dir LIBDIR INCLUDEDIR)
  string(TOLOWER ${dir} name)
  if(IS_ABSOLUTE "${FILTERS_PC_${dir}}")
    set(${name} "${FILTERS_PC_${dir}}")
  else()
    set(${name} "\${prefix}/${FILTERS_PC_${dir}}")
  endif()
endforeach()
set(version "${FILTERS_PC_VERSION}")
set(homepage "${FILTERS_PC_HOMEPAGE}")
configure_file("${FILTERS_PC_TEMPLATE}" "${FILTERS_PC_FILE}" @ONLY)

if(IS_ABSOLUTE "${FILTERS_PC_LIBDIR}")
  set(destination "${FILTERS_PC_LIBDIR}/pkgconfig")
else()
  set(destination "${CMAKE_INSTALL_PREFIX}/${FILTERS_PC_LIBDIR}/pkgconfig")
endif()
file(INSTALL "${FILTERS_PC_FILE}" DESTINATION "${destination}")
