# SPDX-License-Identifier: MIT
# Install rules of the library, by component (included from
# cmake/install.cmake):
#
#   library      the shared object, lib/<multiarch>/libserbian-filters.so.1.0.0,
#                with its SONAME link libserbian-filters.so.1
#   development  the public headers in include/, the archive
#                libserbian-filters.a, the link libserbian-filters.so, the
#                CMake package configuration in lib/<multiarch>/cmake/
#                SerbianFilters (find_package(SerbianFilters) gives the
#                imported targets SerbianFilters::serbian-filters, shared,
#                and SerbianFilters::serbian-filters-static) and the
#                pkg-config file lib/<multiarch>/pkgconfig/serbian-filters.pc;
#                docs/library.md and the C and C++ examples of
#                examples/library in share/doc/libserbian-filters-dev
#
# Every path in the installed configuration is relative to where it is
# installed, and the pkg-config file is written for the prefix as the
# installation runs, so that cmake --install --prefix DIR and the Debian
# packages (prefix /usr) get files that are right for them.
include(CMakePackageConfigHelpers)

set(FILTERS_CMAKE_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/SerbianFilters)

set_target_properties(serbian_filters_shared PROPERTIES EXPORT_NAME serbian-filters)
set_target_properties(serbian_filters_static PROPERTIES EXPORT_NAME serbian-filters-static)
install(TARGETS serbian_filters_shared EXPORT SerbianFiltersTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
                NAMELINK_COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS serbian_filters_static EXPORT SerbianFiltersTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The C++ header, and the C header where the source tree has it.
set(headers ${PROJECT_SOURCE_DIR}/library/serbian_filters.hpp)
if(EXISTS ${PROJECT_SOURCE_DIR}/library/serbian_filters.h)
  list(APPEND headers ${PROJECT_SOURCE_DIR}/library/serbian_filters.h)
endif()
install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
# The library's manuals and examples go with the development files.
set(FILTERS_DEV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libserbian-filters-dev)
install(FILES ${PROJECT_SOURCE_DIR}/docs/library.md
        DESTINATION ${FILTERS_DEV_DOC_DIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/library/
        DESTINATION ${FILTERS_DEV_DOC_DIR}/examples COMPONENT development
        FILES_MATCHING PATTERN "*.c" PATTERN "*.cc")

# find_package(SerbianFilters): any 1.x satisfies a request for 1.y with y
# not above x.
install(EXPORT SerbianFiltersTargets NAMESPACE SerbianFilters::
        DESTINATION ${FILTERS_CMAKE_CONFIG_DIR} COMPONENT development)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/SerbianFiltersConfig.cmake.in
  ${FILTERS_PACKAGING_DIR}/SerbianFiltersConfig.cmake
  INSTALL_DESTINATION ${FILTERS_CMAKE_CONFIG_DIR} NO_SET_AND_CHECK_MACRO)
write_basic_package_version_file(${FILTERS_PACKAGING_DIR}/SerbianFiltersConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${FILTERS_PACKAGING_DIR}/SerbianFiltersConfig.cmake
              ${FILTERS_PACKAGING_DIR}/SerbianFiltersConfigVersion.cmake
        DESTINATION ${FILTERS_CMAKE_CONFIG_DIR} COMPONENT development)

# serbian-filters.pc, written when the installation runs (its prefix is
# known only then) by cmake/install_pkg_config.cmake.
install(CODE "set(FILTERS_PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/serbian-filters.pc.in\")
set(FILTERS_PC_FILE \"${FILTERS_PACKAGING_DIR}/pkgconfig/serbian-filters.pc\")
set(FILTERS_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
set(FILTERS_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
set(FILTERS_PC_VERSION \"${PROJECT_VERSION}\")
set(FILTERS_PC_HOMEPAGE \"${FILTERS_HOMEPAGE}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/install_pkg_config.cmake\")"
        COMPONENT development)
