#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks what a user gets: the
# two programs (and nothing else) in the program directory, working on their
# own, the manual pages where man finds them, and the README.
#
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR BINDIR MANDIR DATAROOTDIR
# (the last three relative to the prefix, as GNUInstallDirs gives them)
set -euo pipefail

cmake=$1
build=$2
source=$3
bindir=$4
mandir=$5
datarootdir=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
examples=$source/examples

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install failed" >&2; exit 1; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

installed=$(cd "$prefix/$bindir" && ls)
[[ $installed == $'kirilex\nrecodex' ]] ||
  fail "$bindir holds '${installed//$'\n'/ }' instead of kirilex and recodex"

# The installed programs, run from a directory of their own, with files
# named on the command line.
cd "$work"
if "$prefix/$bindir/recodex" -cp1250 -in "$examples/primer-cp1250.html" -out utf8.html 2>recodex.err; then
  cmp -s utf8.html "$examples/primer-utf8.html" || fail "installed recodex: output differs from primer-utf8.html"
else
  fail "installed recodex exited with status $?: $(cat recodex.err)"
fi
if "$prefix/$bindir/kirilex" -in utf8.html -out cyr.html 2>kirilex.err; then
  cmp -s cyr.html "$examples/primer-cyr.html" || fail "installed kirilex: output differs from primer-cyr.html"
else
  fail "installed kirilex exited with status $?: $(cat kirilex.err)"
fi
grep -qx 'kirilex: Done.' kirilex.err || fail "installed kirilex did not report 'kirilex: Done.'"

for name in recodex kirilex; do
  page=$prefix/$mandir/man1/$name.1
  if [[ ! -f $page ]]; then
    fail "manual page $mandir/man1/$name.1 is not installed"
    continue
  fi
  cmp -s "$page" "$source/docs/$name.1" || fail "installed $name.1 differs from docs/$name.1"
  # Where man is installed, it must find the page by name under the prefix.
  if command -v man >/dev/null; then
    MANWIDTH=80 man -M "$prefix/$mandir" -P cat "$name" 2>/dev/null | grep -q '^EXIT STATUS' ||
      fail "man -M $mandir $name does not show the page"
  fi
done

[[ -f $prefix/$datarootdir/doc/serbian-filters/README.md ]] ||
  fail "README.md is not installed in $datarootdir/doc/serbian-filters"

if ((failures)); then
  echo "$failures problem(s) in the installed tree" >&2
  exit 1
fi
echo "install: programs, manual pages and README installed and working"
