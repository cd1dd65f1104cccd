#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes both programs, and their command line and file handling, for a
# given time with every core, then replays every input found, and the
# committed corpus, under the sanitizers.
#
#   bash tests/fuzz/run.sh [seconds]     # default 60 s
#
# 1. build-fuzz-fast/: the libFuzzer targets with edge coverage only (no
#    sanitizers, no comparison tracing), for volume;
# 2. the three targets (recodex_fuzz, kirilex_fuzz, cli_fuzz) side by side,
#    each with JOBS workers (default: a third of the cores), from the
#    working corpus
#    build-fuzz-fast/corpus/<target>, the committed one in
#    tests/fuzz/corpus/<target> and the seeds that fuzz_seeds draws from the
#    rule patterns, with the dictionary it draws from them too (for cli,
#    tests/fuzz/cli.dict);
# 3. build-fuzz/: the same targets with AddressSanitizer and
#    UndefinedBehaviorSanitizer; every input of both corpora runs once there.
#
# Environment: JOBS=N workers per target, RECODEX_JOBS, KIRILEX_JOBS and
# CLI_JOBS for one target (0 leaves it out); MINIMIZE=1 afterwards merges into
# tests/fuzz/corpus/<target> the fewest inputs of the working corpus that
# add coverage (the committed corpus stays minimised); SKIP_REPLAY=1 leaves
# out step 3.
#
# Prints the executions, the corpus and the findings of each target. Fails
# when a target crashes, reports a sanitizer error or a leak, takes more
# than 20 s on one input, finds outputs that disagree or a scan that reads
# too many bytes (fuzz_input.h). The input that did it is left in
# build-fuzz-fast/findings/<target>/ (or build-fuzz/findings/ for the
# replay); rerun it with
#   build-fuzz/recodex_fuzz build-fuzz-fast/findings/recodex_fuzz/crash-...
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-60}"
cores="$(nproc)"
build_jobs=$((cores < 8 ? cores : 8))
all_targets=(recodex kirilex cli)
jobs="${JOBS:-$(((cores + ${#all_targets[@]} - 1) / ${#all_targets[@]}))}"
# The workers of one target: <TARGET>_JOBS, else JOBS.
jobs_of() {
  local name="${1^^}_JOBS"
  echo "${!name:-$jobs}"
}
targets=()
for target in "${all_targets[@]}"; do
  [ "$(jobs_of "$target")" -gt 0 ] && targets+=("$target")
done

configure() {  # build dir, compiler flags, sanitizers in the targets (ON/OFF), linker flags
  mkdir -p "$1"
  cmake -S . -B "$1" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$2" -DCMAKE_EXE_LINKER_FLAGS="$4" -DFILTERS_FUZZ=ON \
    -DFILTERS_FUZZ_SANITIZERS="$3" >"$1/configure.log" 2>&1 ||
    { cat "$1/configure.log"; exit 1; }
  cmake --build "$1" -j "$build_jobs" --target recodex_fuzz kirilex_fuzz cli_fuzz fuzz_seeds \
    >"$1/build.log" 2>&1 || { tail -n 40 "$1/build.log"; exit 1; }
}

echo "== building build-fuzz-fast (coverage only)"
configure build-fuzz-fast "-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp" OFF ""
# Seeds and dictionaries of the two programs, drawn from their rule patterns
# (tests/rule_inputs.h); the command line's dictionary is tests/fuzz/cli.dict.
rm -rf build-fuzz-fast/seeds
build-fuzz-fast/fuzz_seeds build-fuzz-fast/seeds 200
mkdir -p build-fuzz-fast/seeds/cli
cp tests/fuzz/cli.dict build-fuzz-fast/seeds/cli.dict

# -max_len keeps most inputs short, so that runs are many; long inputs come
# from the stretches in the input header (fuzz_input.h). -timeout: every
# scan is linear, so one input that takes 20 s is a finding. The workers of
# a target share its working corpus; each writes its log in
# build-fuzz-fast/<target>-workers/.
fuzz() {
  local target="$1"
  local dir="$PWD/build-fuzz-fast"
  rm -rf "$dir/${target}-workers"
  mkdir -p "$dir/findings/${target}_fuzz" "$dir/corpus/$target" "$dir/${target}-workers"
  (cd "$dir/${target}-workers" &&
    "$dir/${target}_fuzz" "$dir/corpus/$target" "$OLDPWD/tests/fuzz/corpus/$target" \
      "$dir/seeds/$target" \
      -jobs="$(jobs_of "$target")" -workers="$(jobs_of "$target")" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
      -rss_limit_mb=4096 -dict="$dir/seeds/${target}.dict" -print_final_stats=1 \
      -artifact_prefix="$dir/findings/${target}_fuzz/" >/dev/null 2>&1)
}

# The sum of one final statistic over a target's workers.
total() { cat "build-fuzz-fast/$1-workers"/fuzz-*.log | awk -v key="stat::$2:" '$1 == key { sum += $2 } END { print sum + 0 }'; }

echo "== fuzzing for ${seconds} s:$(for t in "${targets[@]}"; do printf ' %s_fuzz (%s workers)' "$t" "$(jobs_of "$t")"; done)"
pids=()
for target in "${targets[@]}"; do
  fuzz "$target" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  rc=0
  wait "${pids[$i]}" || rc=$?
  findings="$(find "build-fuzz-fast/findings/${target}_fuzz" -type f | wc -l)"
  runs="$(total "$target" number_of_executed_units || echo '?')"
  echo "${target}_fuzz: ${runs} runs in ${seconds} s ($((${runs:-0} / seconds)) per second)," \
    "$(find "build-fuzz-fast/corpus/$target" -type f | wc -l) inputs in the working corpus," \
    "${findings} finding(s)"
  if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
    grep -h -E -A12 'MISMATCH|TOO MUCH WORK|ERROR|deadly signal|timeout' \
      "build-fuzz-fast/${target}-workers"/fuzz-*.log | head -n 60 || true
    echo "FAILED: ${target}_fuzz (exit $rc; logs: build-fuzz-fast/${target}-workers/," \
      "inputs: build-fuzz-fast/findings/${target}_fuzz/)"
    status=1
  fi
done

if [ "${MINIMIZE:-0}" = 1 ]; then
  for target in "${targets[@]}"; do
    before="$(find "tests/fuzz/corpus/$target" -type f | wc -l)"
    "build-fuzz-fast/${target}_fuzz" -merge=1 -max_len=4096 "tests/fuzz/corpus/$target" \
      "build-fuzz-fast/corpus/$target" >"build-fuzz-fast/${target}_merge.log" 2>&1
    echo "${target}: committed corpus $before -> $(find "tests/fuzz/corpus/$target" -type f | wc -l) inputs"
  done
fi

if [ "${SKIP_REPLAY:-0}" != 1 ]; then
  echo "== building build-fuzz (AddressSanitizer and UndefinedBehaviorSanitizer)"
  sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  configure build-fuzz "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    ON "-fsanitize=address,undefined"
  export ASAN_OPTIONS="detect_leaks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/findings/${target}_fuzz"
    log="build-fuzz/${target}_replay.log"
    rc=0
    "build-fuzz/${target}_fuzz" -runs=0 -max_len=1000000 -timeout=60 -rss_limit_mb=4096 \
      -artifact_prefix="build-fuzz/findings/${target}_fuzz/" \
      "build-fuzz-fast/corpus/$target" "tests/fuzz/corpus/$target" >"$log" 2>&1 || rc=$?
    echo "${target}_fuzz replay under the sanitizers: $(grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" | tail -n 1)"
    if [ "$rc" -ne 0 ]; then
      tail -n 60 "$log"
      echo "FAILED: the replay of ${target}_fuzz (exit $rc; log: $log)"
      status=1
    fi
  done
fi

if [ "$status" -eq 0 ]; then
  echo "fuzz: ${targets[*]/%/_fuzz} found nothing"
fi
exit "$status"
