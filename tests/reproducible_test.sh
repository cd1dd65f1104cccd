#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages are reproducible: the sources copied into two folders
# of different names and depths, with files of different times (as two
# clones of one commit have), each configured, built and packaged on its own
# (without the tests) with the same SOURCE_DATE_EPOCH (as a commit's time
# gives it), give the same packages, each the same file byte for byte. On a
# difference, diffoscope's report where it is installed, else the members
# that differ.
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
}

one=$work/one
two=$work/second/deeper/two
build_package "$one" "2001-02-03 04:05:06"
build_package "$two" "2011-12-13 14:15:16"
packages=$(cd "$one/out" && ls *.deb | xargs)
if [[ $(cd "$two/out" && ls *.deb | xargs) != "$packages" ]]; then
  echo "FAIL: the two folders give different packages: $packages and $(cd "$two/out" && ls *.deb | xargs)" >&2
  exit 1
fi
differ=0
for package in $packages; do
  first=$one/out/$package
  second=$two/out/$package
  cmp -s "$first" "$second" && continue
  echo "FAIL: the two $package differ" >&2
  differ=$((differ + 1))
  if command -v diffoscope >/dev/null; then
    diffoscope "$first" "$second" | head -60 >&2 || true
  else
    for deb in "$first" "$second"; do
      mkdir -p "$deb.x" && dpkg-deb -R "$deb" "$deb.x"
    done
    diff -r "$first.x" "$second.x" >&2 || true
  fi
done
((differ == 0)) || exit 1
echo "reproducible: $packages are the same from both folders"
