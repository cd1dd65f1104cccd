#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang in build-fuzz/ (the engine and both
# programs instrumented for coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer throughout) and runs both targets side by side
# for a bounded time, each from seeds and a dictionary that fuzz_seeds draws
# from the program's rule patterns (into build-fuzz/seeds/, anew each run),
# plus the inputs of past findings kept in tests/fuzz/corpus/<target>/.
#
#   bash tests/fuzz/run.sh [seconds]     # default 60 s per target
#
# Fails when a target crashes, reports a sanitizer error or a leak, takes
# more than 20 s on one input, or finds outputs that disagree. The input
# that did it is left in build-fuzz/findings/<target>/; rerun it with
#   build-fuzz/recodex_fuzz build-fuzz/findings/recodex_fuzz/crash-...
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-60}"
jobs="${JOBS:-$(nproc)}"
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S . -B build-fuzz \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$instrument" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DFILTERS_FUZZ=ON
cmake --build build-fuzz -j "$jobs" --target recodex_fuzz kirilex_fuzz fuzz_seeds
rm -rf build-fuzz/seeds
build-fuzz/fuzz_seeds build-fuzz/seeds 200

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# -max_len keeps the reference matcher fast; long matches come from the
# stretch in the input header (see fuzz_input.h). -timeout: every scan is
# linear, so one input that takes 20 s is a finding.
run_target() {
  local target="$1"
  local findings="build-fuzz/findings/${target}_fuzz"
  local work="build-fuzz/corpus/${target}"  # what the runs add
  local corpora=("$work" "build-fuzz/seeds/${target}")
  if [ -d "tests/fuzz/corpus/${target}" ]; then corpora+=("tests/fuzz/corpus/${target}"); fi
  mkdir -p "$findings" "$work"
  "build-fuzz/${target}_fuzz" "${corpora[@]}" \
    -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
    -dict="build-fuzz/seeds/${target}.dict" -print_final_stats=1 -artifact_prefix="$findings/" \
    >"build-fuzz/${target}_fuzz.log" 2>&1
}

echo "== running recodex_fuzz and kirilex_fuzz for ${seconds} s each"
pids=()
for target in recodex kirilex; do
  run_target "$target" &
  pids+=($!)
done

status=0
i=0
for target in recodex kirilex; do
  rc=0
  wait "${pids[$i]}" || rc=$?
  i=$((i + 1))
  log="build-fuzz/${target}_fuzz.log"
  echo "== ${target}_fuzz"
  grep -E '^(INFO: seed corpus|#[0-9]+[[:space:]]+DONE|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' \
    "$log" || true
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "$log"
    echo "FAILED: ${target}_fuzz exited with $rc (log: $log, input: build-fuzz/findings/${target}_fuzz/)"
    status=1
  fi
done
if [ "$status" -eq 0 ]; then
  echo "fuzz: recodex_fuzz and kirilex_fuzz found nothing"
fi
exit "$status"
