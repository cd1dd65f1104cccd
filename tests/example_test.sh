#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An example program of the library against kirilex: on the same page, in
# page and text mode, it writes what `kirilex -nosig` writes.
#
#   example_test.sh KIRILEX PAGE EXAMPLE [ARGS...]
set -euo pipefail
kirilex=$1 page=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mode in "" -text; do
  "$kirilex" -nosig $mode <"$page" >"$work/expected" 2>/dev/null
  "$@" $mode <"$page" >"$work/got" 2>"$work/err" ||
    { cat "$work/err" >&2; echo "FAIL: $* $mode exits with $?" >&2; exit 1; }
  cmp "$work/expected" "$work/got" || { echo "FAIL: $* $mode differs from kirilex" >&2; exit 1; }
done
echo "OK: $* writes what kirilex -nosig writes"
