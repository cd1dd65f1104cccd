# SPDX-License-Identifier: MIT
# The Debian packages, one per install component (included from
# cmake/install.cmake before CPack):
#
#   programs     serbian-filters          recodex and kirilex, as before
#   library      libserbian-filters1      the shared library, with its shlibs
#                                         file and the ldconfig trigger
#   development  libserbian-filters-dev   headers, archive, .so link, CMake
#                                         and pkg-config files; needs the
#                                         library of the same version
#   python       python3-serbian-filters  the Python module, where the build
#                                         installs one, moved to Debian's
#                                         site directory (package_pre_build)
#
# Every package but the first carries the copyright file and the changelog
# in a documentation directory of its own, from a component of their own
# that only cpack installs (see below), so that neither a plain
# cmake --install nor cmake --install --component NAME puts them anywhere.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(FILTERS_LIBRARY_PACKAGE libserbian-filters${PROJECT_VERSION_MAJOR})

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${FILTERS_PACKAGE_NAME})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "filters that convert Serbian web pages to UTF-8 and to Cyrillic script
recodex converts an HTML page from one of 23 8-bit encodings (IBM and Windows
code pages, ISO 8859 parts, KOI8-R) to UTF-8, decoding numeric character
references and replacing the charset meta tag. kirilex transliterates a UTF-8
page or plain text from Serbian Latin to Serbian Cyrillic script, with Serbian
quotation marks, leaving markup, scripts, addresses and other Latin forms
unchanged.")

set(library_summary "library that converts Serbian web pages to UTF-8 and between scripts")
set(library_text "The conversions of recodex and kirilex as a library: a page from one of
23 8-bit encodings to UTF-8, and a UTF-8 page or plain text from Serbian
Latin to Serbian Cyrillic script or back, in memory or as a stream, with
the output of the programs.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${FILTERS_LIBRARY_PACKAGE})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SOURCE ${FILTERS_PACKAGE_NAME})
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "${library_summary}
${library_text}

This package holds the shared library.")
# The shlibs file: programs built against 1.x need 1.x or later. The
# loader's cache is brought up to date by the trigger, not by scripts.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libserbian-filters-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SOURCE ${FILTERS_PACKAGE_NAME})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${FILTERS_LIBRARY_PACKAGE} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "development files of the serbian-filters library
${library_text}

This package holds the headers, the static archive, the CMake package
configuration (find_package(SerbianFilters)) and the pkg-config file
(serbian-filters), with the manual and examples in C and C++.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-serbian-filters)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SOURCE ${FILTERS_PACKAGE_NAME})
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python 3 module of the serbian-filters library
${library_text}

This package holds the module for Python 3, with its manual and an
example.")

# The components that have install rules make the packages; the python one
# only where python/CMakeLists.txt installs a module.
get_cmake_property(defined_components COMPONENTS)
set(CPACK_COMPONENTS_ALL)
foreach(component programs library development python)
  if(component IN_LIST defined_components)
    list(APPEND CPACK_COMPONENTS_ALL ${component})
  endif()
endforeach()

# The copyright file and the changelog of each package but the first, in a
# component of their own, NAME_package_files (excluded from a plain
# installation), which is packaged with NAME: a group of that name holds
# the two, and cpack makes one package of each group.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  if(component STREQUAL "programs")
    continue()
  endif()
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${FILTERS_PACKAGING_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
          COMPONENT ${component}_package_files EXCLUDE_FROM_ALL)
  set(CPACK_COMPONENT_${upper}_GROUP ${component})
  set(CPACK_COMPONENT_${upper}_PACKAGE_FILES_GROUP ${component})
  list(APPEND CPACK_COMPONENTS_ALL ${component}_package_files)
endforeach()

# The module is built for one version of Python 3, that of the interpreter
# python/CMakeLists.txt builds it for (Python_EXECUTABLE), and needs that
# version (the C and C++ runtimes come from dpkg-shlibdeps).
if(python IN_LIST CPACK_COMPONENTS_ALL)
  if(Python_EXECUTABLE)
    set(interpreter ${Python_EXECUTABLE})
  else()
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    set(interpreter ${Python3_EXECUTABLE})
  endif()
  execute_process(COMMAND ${interpreter} -c "import sys; print(*sys.version_info[:2])"
                  OUTPUT_VARIABLE python_version OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE " " ";" python_version "${python_version}")
  list(GET python_version 0 major)
  list(GET python_version 1 minor)
  math(EXPR next_minor "${minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${major}.${minor}~), python3 (<< ${major}.${next_minor})")
  # The package has the module where Debian's python3 finds it (the site
  # directory for the prefix /usr), whatever the prefix of the build.
  execute_process(COMMAND ${interpreter} ${PROJECT_SOURCE_DIR}/python/site_dir.py /usr
                  OUTPUT_VARIABLE CPACK_FILTERS_PYTHON_PACKAGE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_FILTERS_PYTHON_DIR ${FILTERS_PYTHON_DIR})
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_pre_build.cmake)
  # Its manual and its example.
  set(python_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_PYTHON_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/library.md DESTINATION ${python_doc_dir}
          COMPONENT python_package_files EXCLUDE_FROM_ALL)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/library/ DESTINATION ${python_doc_dir}/examples
          COMPONENT python_package_files EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.py")
  if(NOT FILTERS_DPKG_SHLIBDEPS)
    string(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS ", ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
  endif()
endif()
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_post_build.cmake)
