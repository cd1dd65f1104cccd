# SPDX-License-Identifier: MIT
# Run by cpack once it has installed the files of the packages into its
# staging directory, before it makes the packages (CPACK_PRE_BUILD_SCRIPTS,
# set in cmake/package_components.cmake): the Python module, installed into
# a folder set by hand (CPACK_FILTERS_PYTHON_DIR, FILTERS_PYTHON_DIR of
# python/CMakeLists.txt), moves to the one where Debian's python3 finds the
# modules of the system's packages (CPACK_FILTERS_PYTHON_PACKAGE_DIR,
# lib/python3/dist-packages). Both are relative to the prefix. Without
# FILTERS_PYTHON_DIR the module is already there: it goes into the site
# directory of the prefix of the install, cpack's /usr.
if(NOT CPACK_FILTERS_PYTHON_DIR OR CPACK_FILTERS_PYTHON_DIR STREQUAL CPACK_FILTERS_PYTHON_PACKAGE_DIR)
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}/python${CPACK_PACKAGING_INSTALL_PREFIX}")
set(from "${root}/${CPACK_FILTERS_PYTHON_DIR}")
set(to "${root}/${CPACK_FILTERS_PYTHON_PACKAGE_DIR}")
if(NOT IS_DIRECTORY "${from}")
  return()
endif()
file(MAKE_DIRECTORY "${to}")
file(GLOB entries "${from}/*")
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  file(RENAME "${entry}" "${to}/${name}")
endforeach()
# The directories left empty go too.
set(dir "${from}")
while(NOT dir STREQUAL root)
  file(GLOB left "${dir}/*")
  if(left)
    break()
  endif()
  file(REMOVE_RECURSE "${dir}")
  get_filename_component(dir "${dir}" DIRECTORY)
endwhile()
