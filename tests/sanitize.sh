#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the whole test suite there. The tests that start the
# programs as child processes start the sanitized builds, so every run of
# recodex and kirilex in the suite is checked too. Any sanitizer report ends
# the process that made it with a failure, and so fails its test. The Python
# module is left out: the interpreter would need the sanitizers' runtime
# preloaded, and the library under it is checked by the C++ tests. So is
# the WebAssembly module, which no sanitizer builds for.
#
#   bash tests/sanitize.sh                                # g++, in build-asan/
#   CXX=clang++ BUILD_DIR=build-asan-clang bash tests/sanitize.sh
#   JOBS=4 bash tests/sanitize.sh                         # parallel jobs
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
dir="${BUILD_DIR:-build-asan}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S . -B "$dir" \
  -DCMAKE_CXX_COMPILER="${CXX:-g++}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DFILTERS_BUILD_PYTHON=OFF -DFILTERS_WASM=OFF
cmake --build "$dir" -j "$jobs"

# abort_on_error: a report ends the process with a signal that the tests
# see; detect_leaks: memory still held at exit by the scan is reported.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
