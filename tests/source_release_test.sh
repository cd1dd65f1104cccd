#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source package, as a user gets it: made by cpack from a clean clone of
# the tree (with a build folder and stray files inside it), it holds exactly
# the files that git tracks, under its own top folder; unpacked in an empty
# folder, it configures and builds, recodex converts the example page there,
# and a second build with nothing to do runs no rule compiler, not even
# after the rule compiler's sources were touched and built once. The
# unpacked tree, no longer a git checkout, makes the same package again.
#
# Usage: source_release_test.sh CMAKE CPACK SOURCE_DIR WORK_DIR
# Exits with 77 (skipped) when SOURCE_DIR is not a git checkout or git is
# missing.
set -euo pipefail

cmake=$1
cpack=$2
source_dir=$3
work=$4

if ! command -v git >/dev/null || [ ! -e "$source_dir/.git" ]; then
  echo "SKIP: $source_dir is not a git checkout"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The packages of this test's builds need neither the tests nor the module.
configure() {  # source folder, build folder
  mkdir -p "$2"
  "$cmake" -S "$1" -B "$2" -DFILTERS_BUILD_TESTS=OFF -DFILTERS_BUILD_PYTHON=OFF \
    >"$2/test-configure.log" 2>&1 || { cat "$2/test-configure.log" >&2; fail "configure of $1"; }
}

# source_package BUILD: makes the package and lists its files, without the
# top folder, into BUILD/test-package.files.
source_package() {
  (cd "$1" && "$cpack" --config CPackSourceConfig.cmake >test-cpack.log 2>&1) ||
    { cat "$1/test-cpack.log" >&2; fail "cpack in $1"; }
  local tarball top
  tarball=$(ls "$1"/serbian-filters-*-Source.tar.gz)
  top=$(basename "$tarball" .tar.gz)
  tar -tzf "$tarball" | grep -v '/$' >"$1/test-package.entries"
  if grep -v "^$top/" "$1/test-package.entries"; then
    fail "entries of the package lie outside its top folder $top/"
  fi
  sed "s#^$top/##" "$1/test-package.entries" | sort >"$1/test-package.files"
}

git clone -q "$source_dir" "$work/clone"
git -C "$work/clone" -c core.quotepath=off ls-files | sort >"$work/tracked"
# What a developer's tree holds besides the tracked files.
mkdir -p "$work/clone/b" "$work/clone/build-asan" "$work/clone/core/compiler/build"
touch "$work/clone/b/junk" "$work/clone/build-asan/junk" "$work/clone/core/compiler/build/junk" \
  "$work/clone/untracked.txt"

configure "$work/clone" "$work/clone/build"
source_package "$work/clone/build"
if ! diff "$work/tracked" "$work/clone/build/test-package.files" >"$work/package.diff"; then
  head -20 "$work/package.diff" >&2
  fail "the package from the clone is not the tracked files ('<' missing, '>' extra)"
fi

mkdir "$work/unpacked"
tar -xzf "$work"/clone/build/serbian-filters-*-Source.tar.gz -C "$work/unpacked"
tree=$(echo "$work"/unpacked/serbian-filters-*-Source)
configure "$tree" "$tree/build"

# build LOG: builds recodex, the whole chain from the rule compiler up.
build() {
  "$cmake" --build "$tree/build" -j 2 --target recodex >"$work/$1" 2>&1 ||
    { tail -40 "$work/$1" >&2; fail "build of the unpacked package ($1)"; }
}
build first-build.log
"$tree/build/recodex" -cp1250 -in "$tree/examples/primer-cp1250.html" -out "$work/primer-utf8.html" \
  2>"$work/recodex.err" || { cat "$work/recodex.err" >&2; fail "recodex in the unpacked package"; }
cmp "$work/primer-utf8.html" "$tree/examples/primer-utf8.html" ||
  fail "recodex of the unpacked package converts the example otherwise"

build second-build.log
if grep 'rule set into tables' "$work/second-build.log"; then
  fail "a build with nothing to do ran a rule compiler"
fi
# A change of the rule compiler that leaves the tables as they were: its
# build runs the rule compiler once, the next runs none.
touch "$tree/core/compiler/pattern.cc"
build after-touch.log
grep -q 'rule set into tables' "$work/after-touch.log" ||
  fail "the rule compiler did not run after its sources changed"
build after-touch-again.log
if grep 'rule set into tables' "$work/after-touch-again.log"; then
  fail "the build after a rebuilt rule compiler ran it again"
fi

# The unpacked tree is no git checkout: its package leaves out the build
# folder inside it and holds the same files.
source_package "$tree/build"
if ! diff "$work/tracked" "$tree/build/test-package.files" >"$work/repackage.diff"; then
  head -20 "$work/repackage.diff" >&2
  fail "the package made from the unpacked package differs ('<' missing, '>' extra)"
fi
rm -rf "$work"
echo "PASS: the source package holds the tracked files, builds, runs and rebuilds nothing"
