# SPDX-License-Identifier: MIT
# The hardening that Debian builds its packages with, for release builds
# (the default build type, from which the package is made): fortified libc
# calls (level 3), stack protector and stack clash protection, control-flow
# protection, a position-independent executable, and relocations made
# read-only at start with immediate binding. Included from the top-level
# CMakeLists.txt before any target; tests/hardening_test.sh checks the
# programs. The sanitizer and fuzz builds (RelWithDebInfo) go without it.
option(FILTERS_HARDENING "Build release programs with Debian's hardening flags" ON)
if(NOT FILTERS_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

# _FORTIFY_SOURCE may be set already (by the compiler or the caller's flags):
# undefined first, so that redefining it is no warning. Level 3 also checks
# calls whose sizes are known only at run time.
add_compile_options("$<$<CONFIG:Release>:-U_FORTIFY_SOURCE>"
                    "$<$<CONFIG:Release>:-D_FORTIFY_SOURCE=3>")
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "FILTERS_HAS${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported})
    add_compile_options("$<$<CONFIG:Release>:${flag}>")
  endif()
endforeach()
add_link_options("$<$<CONFIG:Release>:LINKER:-z,relro,-z,now>")
