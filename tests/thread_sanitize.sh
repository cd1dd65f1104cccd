#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the library and its thread test with ThreadSanitizer in
# build-tsan/ and runs the test: conversions on several threads at once
# must show no data race. Any report fails the run.
#
#   bash tests/thread_sanitize.sh            # g++, in build-tsan/
#   JOBS=4 bash tests/thread_sanitize.sh     # parallel jobs
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
dir="${BUILD_DIR:-build-tsan}"
flags="-fsanitize=thread -fno-omit-frame-pointer"

cmake -S . -B "$dir" \
  -DCMAKE_CXX_COMPILER="${CXX:-g++}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFILTERS_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$dir" -j "$jobs" --target library_threads_test

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
"$dir/library_threads_test"
