# SPDX-License-Identifier: MIT
# The layers of the project, bottom first, and the check that keeps every
# dependency pointing down. Included from the top-level CMakeLists.txt after
# every part.
#
#   0  core            the engine: runtime, rule model, output writer
#   1  core/compiler   the rule compiler (build time), over the runtime's tables
#   2  converter       recodex's rules, steps and run
#   2  transliterator  kirilex's rules, steps and run
#   3  library         the public library, over the runs
#   4  programs        the command-line programs, over the runs
#   4  python          the Python module, over the library
#   4  web             the WebAssembly module, its JavaScript package and the
#                      page, over the library
#
# A part uses its own files and those of lower layers only: two parts of one
# layer know nothing of each other. The targets' links are checked here, at
# configure time; the includes of every source file by the test
# include_layers (tests/include_layers.py), which reads the same table from
# layers.txt in the build tree. The tests and the examples stand outside.
set(filters_layers
    "core 0" "core/compiler 1" "converter 2" "transliterator 2" "library 3" "programs 4"
    "python 4" "web 4")

# The part of a folder (relative to the source root): the longest prefix in
# the table, or "" for none.
function(filters_part_of folder out)
  set(best "")
  foreach(entry IN LISTS filters_layers)
    string(REPLACE " " ";" pair "${entry}")
    list(GET pair 0 part)
    if((folder STREQUAL part OR folder MATCHES "^${part}/") AND
       (best STREQUAL "" OR part MATCHES "^${best}/"))
      set(best ${part})
    endif()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

function(filters_layer_of part out)
  foreach(entry IN LISTS filters_layers)
    string(REPLACE " " ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 layer)
    if(name STREQUAL part)
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The part of a target of this project ("" for targets outside the table).
function(filters_part_of_target target out)
  set(part "")
  if(TARGET ${target})
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported)
      get_target_property(dir ${target} SOURCE_DIR)
      file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
      filters_part_of("${folder}" part)
    endif()
  endif()
  set(${out} "${part}" PARENT_SCOPE)
endfunction()

# The targets of `dir` and of every folder below it.
function(filters_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    filters_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(filters_check_layers)
  set(errors "")
  filters_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    filters_part_of_target(${target} part)
    if(part STREQUAL "")
      continue()
    endif()
    filters_layer_of(${part} layer)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    list(APPEND links ${interface})
    list(REMOVE_DUPLICATES links)
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      filters_part_of_target("${link}" link_part)
      if(link_part STREQUAL "" OR link_part STREQUAL part)
        continue()
      endif()
      filters_layer_of(${link_part} link_layer)
      if(NOT link_layer LESS layer)
        string(APPEND errors "\n  ${target} (${part}) links ${link} (${link_part})")
      endif()
    endforeach()
  endforeach()
  if(errors)
    message(FATAL_ERROR "Links that do not point to a lower layer (cmake/layers.cmake):${errors}")
  endif()
  list(JOIN filters_layers "\n" table)
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${table}\n")
endfunction()
