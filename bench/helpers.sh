# SPDX-License-Identifier: MIT
# The helpers of bench/run, sourced by it: messages, arithmetic, verdicts,
# and the timed runs (hyperfine in interleaved rounds, medians). They use
# bench/run's WORK, PIN, ROUNDS, PYTHON, PASSED, FAILED and RESULT.

note() { printf '> %s\n' "$*"; }

die() {
  printf 'bench/run: %s\n' "$*"
  exit 1
}

# Quotes one word for the shell that hyperfine starts.
q() { printf '%q' "$1"; }

# Evaluates an arithmetic expression with awk, printed with the given format.
calc() { awk "BEGIN { printf \"$1\", $2 }"; }

# Sets RESULT to PASS when the awk condition holds, to FAIL otherwise, and
# counts it (not in a subshell, so that the counts survive).
verdict() {
  if awk "BEGIN { exit !($1) }"; then
    PASSED=$((PASSED + 1))
    RESULT=PASS
  else
    FAILED=$((FAILED + 1))
    RESULT=FAIL
  fi
}

size_of() { stat -c %s "$1"; }

# Runs hyperfine, quietly, exporting its results to the JSON file $1.
bench() {
  local json=$1
  shift
  if ! "${PIN[@]}" hyperfine --style none --export-json "$json" "$@" \
      >>"$WORK/hyperfine.log" 2>&1; then
    die "hyperfine failed, see $WORK/hyperfine.log"
  fi
}

# Measures commands side by side: ROUNDS rounds after one warm-up round,
# each running every command once, in turn, so that all of them meet the
# machine in the same phases. (Its speed may drift by a third within
# minutes; hyperfine's runs of one command after another would carry that
# into the ratios.) The rounds' times are merged into one hyperfine JSON
# file. Arguments: the JSON file, then hyperfine options and -n NAME CMD.
bench_rounds() {
  local json=$1 round
  shift
  ((ROUNDS >= 1)) || die "BENCH_RUNS must be at least 1"
  for ((round = 0; round <= ROUNDS; round++)); do
    bench "$json.$round" --runs 1 "$@"
  done
  "$PYTHON" - "$json" "$ROUNDS" <<'EOF'
import json, sys
path, rounds = sys.argv[1], int(sys.argv[2])
merged = json.load(open(path + ".1"))
for r in range(2, rounds + 1):
    for mine, more in zip(merged["results"], json.load(open(path + "." + str(r)))["results"]):
        mine["times"] += more["times"]
json.dump(merged, open(path, "w"))
EOF
}

# Prints the median run time in seconds of the command named $2 in $1.
median() {
  "$PYTHON" - "$1" "$2" <<'EOF'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
for r in results:
    if r["command"] == sys.argv[2]:
        print("%.9f" % statistics.median(r["times"]))
        break
else:
    sys.exit("no result named " + sys.argv[2])
EOF
}

# Runs the shell command $1 once, writing its output to $WORK/out and its
# error stream to $WORK/err; prints its exit status.
run_once() {
  local status=0
  sh -c "$1" >"$WORK/out" 2>"$WORK/err" || status=$?
  echo "$status"
}
