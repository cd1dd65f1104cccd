# SPDX-License-Identifier: MIT
# The comparison of bench/run with a second build (BASELINE), sourced by it:
# each program of this build and the same program of the baseline on the
# same input, taken in turn in every round on the same CPU; the ratio of
# their median times (this build's over the baseline's: below 1 is faster)
# and whether the two wrote the same bytes.

BASE_KIRILEX=
BASE_RECODEX=
BASE_PYTHON=  # the directory of the baseline's Python module, where it has one

# Finds the programs (and the Python module) of BASELINE: a build
# directory, or a directory that holds kirilex and recodex.
resolve_baseline() {
  [[ -n ${BASELINE:-} ]] || return 0
  [[ -d $BASELINE ]] ||
    die "BASELINE must be a build directory or one that holds the programs (got '$BASELINE')"
  BASELINE=$(cd "$BASELINE" && pwd)
  BASE_KIRILEX=$BASELINE/kirilex
  BASE_RECODEX=$BASELINE/recodex
  [[ -x $BASE_KIRILEX ]] || die "no program $BASE_KIRILEX"
  [[ -x $BASE_RECODEX ]] || die "no program $BASE_RECODEX"
  if ls "$BASELINE"/python/serbian_filters*.so >/dev/null 2>&1; then
    BASE_PYTHON=$BASELINE/python
  fi
  return 0
}

section_baseline() {
  [[ -n $BASE_KIRILEX ]] || return 0
  echo
  echo "## against the baseline $BASELINE"
  echo
  echo "Median time of this build over the baseline's (below 1: this build is faster)," \
    "and whether both wrote the same bytes."
  echo
  echo "| program | input | MiB | this ms | baseline ms | ratio | output |"
  echo "|---|---|---:|---:|---:|---:|---|"
  baseline_row kirilex "-nosig" page.html
  baseline_row kirilex "-text -nosig" news.txt
  baseline_row kirilex "-text -nosig" prose.txt
  baseline_row kirilex "-nosig -dict" page.html
  baseline_row kirilex "-text -nosig -dict" news.txt
  baseline_row kirilex "-latin -nosig" page-cyr.html
  local f
  for f in "${ADVERSARIAL[@]}"; do
    baseline_row kirilex "-nosig" "$f"
  done
  baseline_row recodex "-cp1250" page-cp1250.html
}

# One row: program $1 (kirilex or recodex) with options $2 on the input $3.
baseline_row() {
  local prog=$1 opts=$2 name=$3 input=$INPUTS/$3 mine=$KIRILEX theirs=$BASE_KIRILEX
  if [[ $prog == recodex ]]; then
    mine=$RECODEX
    theirs=$BASE_RECODEX
  fi
  local json=$WORK/baseline-$prog-${name%%.*}${opts// /}.json same=same
  run_once "$(q "$mine") $opts < $(q "$input")" >/dev/null
  mv "$WORK/out" "$WORK/out.this"
  run_once "$(q "$theirs") $opts < $(q "$input")" >/dev/null
  cmp -s "$WORK/out" "$WORK/out.this" || same="**differs**"
  bench_rounds "$json" -i \
    -n this "$(q "$mine") $opts < $(q "$input") > /dev/null 2>/dev/null" \
    -n baseline "$(q "$theirs") $opts < $(q "$input") > /dev/null 2>/dev/null"
  local t b
  t=$(median "$json" this)
  b=$(median "$json" baseline)
  echo "| $prog $opts | $name | $(calc %.1f "$(size_of "$input") / $MIB") |" \
    "$(calc %.1f "$t * 1000") | $(calc %.1f "$b * 1000") | $(calc %.3f "$t / $b")x | $same |"
}
