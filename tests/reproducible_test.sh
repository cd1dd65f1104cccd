#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package is reproducible: the sources copied into two folders of
# different names and depths, with files of different times (as two clones
# of one commit have), each configured, built and packaged on its own (the
# programs only) with the same SOURCE_DATE_EPOCH (as a commit's time gives
# it), give two packages that are the same file byte for byte. On a difference, diffoscope's report where it
# is installed, else the members that differ.
# Exits 77 (skipped) on a system without dpkg-deb.
#
# Usage: reproducible_test.sh CMAKE CPACK SOURCE_DIR
set -euo pipefail

cmake=$1
cpack=$2
source=$3

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: dpkg-deb is not installed, so no Debian package can be built"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1797940800

build_package() {
  local dir=$1 time=$2
  mkdir -p "$dir/src"
  tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$dir/src" -xf -
  find "$dir/src" -exec touch -d "$time" {} +
  (
    "$cmake" -S "$dir/src" -B "$dir/build" -DFILTERS_BUILD_TESTS=OFF &&
      "$cmake" --build "$dir/build" -j 4 &&
      cd "$dir/build" && "$cpack" -G DEB -B "$dir/out"
  ) >"$dir/log" 2>&1 || { cat "$dir/log" >&2; echo "FAIL: building in $dir failed" >&2; exit 1; }
  ls "$dir"/out/*.deb
}

first=$(build_package "$work/one" "2001-02-03 04:05:06")
second=$(build_package "$work/second/deeper/two" "2011-12-13 14:15:16")
if cmp -s "$first" "$second"; then
  echo "reproducible: $(basename "$first") is the same from both folders"
  exit 0
fi
echo "FAIL: the two packages differ" >&2
if command -v diffoscope >/dev/null; then
  diffoscope "$first" "$second" | head -60 >&2 || true
else
  for deb in "$first" "$second"; do
    mkdir -p "$deb.x" && dpkg-deb -R "$deb" "$deb.x"
  done
  diff -r "$first.x" "$second.x" >&2 || true
fi
exit 1
