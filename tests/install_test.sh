#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks what a user gets: the
# two programs (and nothing else) in the program directory, working on their
# own, the manual pages (compressed) where man finds them, and the README,
# the design notes and the licence in the documentation directory.
#
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR BINDIR MANDIR DATAROOTDIR EXPECTED_CYR
# (BINDIR, MANDIR and DATAROOTDIR relative to the prefix, as GNUInstallDirs
# gives them; EXPECTED_CYR the Cyrillic example page with this build's
# signature address)
set -euo pipefail

cmake=$1
build=$2
source=$3
bindir=$4
mandir=$5
datarootdir=$6
expected_cyr=$7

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
  cmp -s cyr.html "$expected_cyr" || fail "installed kirilex: output differs from primer-cyr.html"
else
  fail "installed kirilex exited with status $?: $(cat kirilex.err)"
fi
grep -qx 'kirilex: Done.' kirilex.err || fail "installed kirilex did not report 'kirilex: Done.'"

for name in recodex kirilex; do
  page=$prefix/$mandir/man1/$name.1.gz
  if [[ ! -f $page ]]; then
    fail "manual page $mandir/man1/$name.1.gz is not installed"
    continue
  fi
  gzip -dc "$page" | cmp -s - "$source/docs/$name.1" || fail "installed $name.1.gz is not docs/$name.1"
  # Where man is installed, it must find the page by name under the prefix.
  if command -v man >/dev/null; then
    MANWIDTH=80 man -M "$prefix/$mandir" -P cat "$name" 2>/dev/null | grep -q '^EXIT STATUS' ||
      fail "man -M $mandir $name does not show the page"
  fi
done

docdir=$prefix/$datarootdir/doc/serbian-filters
for doc in README.md copyright changelog.gz engine.md performance.md reliability.md; do
  [[ -f $docdir/$doc ]] || fail "$doc is not installed in $datarootdir/doc/serbian-filters"
done
# What the pages' SEE ALSO names in the documentation directory is there.
for name in recodex kirilex; do
  named=$(sed -n '/^\.SH SEE ALSO/,$p' "$source/docs/$name.1" | sed -n 's/^\.IR\? \([^ ]*\).*/\1/p' |
    sed 's/\\-/-/g' | grep -v '^/')
  [[ -n $named ]] || fail "$name.1 names no installed documents in SEE ALSO"
  for doc in $named; do
    [[ -e $docdir/$doc ]] || fail "$name.1 names $doc in SEE ALSO, which is not installed"
  done
done

if ((failures)); then
  echo "$failures problem(s) in the installed tree" >&2
  exit 1
fi
echo "install: programs, manual pages and documents installed and working"
