#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the pipeline a user runs on the example page,
#   recodex -cp1250 < primer-cp1250.html | kirilex > primer-cyr.html
# and compares both stages byte for byte with the expected pages in
# examples/: primer-utf8.html after recodex, primer-cyr.html after kirilex
# (as the build writes it, with the signature's address of this build).
#
# Usage: examples_test.sh RECODEX KIRILEX EXAMPLES_DIR EXPECTED_CYR
set -euo pipefail

recodex=$1
kirilex=$2
examples=$3
expected_cyr=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# compare ACTUAL EXPECTED: byte for byte, with a short diff on failure.
compare() {
  if ! cmp -s "$1" "$2"; then
    echo "FAIL: output differs from $(basename "$2"):" >&2
    diff -u "$2" "$1" | head -40 >&2 || true
    failures=$((failures + 1))
  fi
}

set +e
"$recodex" -cp1250 <"$examples/primer-cp1250.html" 2>"$work/recodex.err" |
  tee "$work/utf8.html" | "$kirilex" >"$work/cyr.html" 2>"$work/kirilex.err"
statuses=("${PIPESTATUS[@]}")
set -e
if [[ ${statuses[0]} -ne 0 || ${statuses[2]} -ne 0 ]]; then
  echo "FAIL: exit statuses recodex ${statuses[0]}, kirilex ${statuses[2]}" >&2
  cat "$work/recodex.err" "$work/kirilex.err" >&2
  exit 1
fi
compare "$work/utf8.html" "$examples/primer-utf8.html"
compare "$work/cyr.html" "$expected_cyr"

if ((failures)); then
  exit 1
fi
echo "examples: primer-cp1250.html -> primer-utf8.html -> primer-cyr.html"
