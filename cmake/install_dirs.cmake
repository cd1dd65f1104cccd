# SPDX-License-Identifier: MIT
# The installation directories (GNUInstallDirs), included from the top-level
# CMakeLists.txt before any subdirectory, so that every part sees the same.
#
# On Debian and its derivatives the libraries, their CMake package
# configuration and their pkg-config file go into the multiarch directory
# (lib/x86_64-linux-gnu on amd64) under any prefix, as they do in the
# Debian packages: the dynamic loader, pkg-config and find_package look
# there under /usr and /usr/local alike. GNUInstallDirs alone chooses it for
# the prefix /usr only. A CMAKE_INSTALL_LIBDIR given on the command line is
# kept as it is.
if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND NOT CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE AND EXISTS /etc/debian_version)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}
      CACHE PATH "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE})")
endif()
include(GNUInstallDirs)
