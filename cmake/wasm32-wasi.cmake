# SPDX-License-Identifier: MIT
# Cross-compiling the library to WebAssembly (wasm32-wasi) with Debian's
# clang, lld, wasi-libc and libc++ for wasm32, which clang finds under /usr
# by itself. web/CMakeLists.txt builds with it; by hand:
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake \
#         -DFILTERS_HOST_BUILD=build    (a native build that made the tables)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
# Test programs of CMake's checks are not linked: there is nothing to run
# them on.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
