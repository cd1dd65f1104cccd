#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the project of tests/outside_project against the installed library
# as a user would, and runs it on the example page: with find_package and
# each of the two imported targets (shared, static), and with pkg-config
# (the shared library, and -static with pkg-config --static). Each program
# must write what recodex -cp1250 | kirilex writes, report an unknown
# encoding by the library's error, and need libserbian-filters.so.1 exactly
# when linked against the shared library. find_package(SerbianFilters 0.9)
# and (... 2.0) must fail: the version file takes a request for 1.x only.
# Where the C header is installed, the C example examples/library/
# transliterate.c is built by the C compiler with pkg-config in the same two
# ways, and must write what kirilex -nosig writes.
#
# Without ROOT, the build is installed into a scratch prefix first
# (cmake --install --prefix). With ROOT, a tree into which the Debian
# packages were unpacked (prefix /usr) is used instead: CMake through the
# relocatable package configuration, pkg-config through its sysroot.
# Exits 77 (skipped) after the CMake builds where pkg-config is missing.
#
# A library built with sanitizers (CXXFLAGS, the build's CMAKE_CXX_FLAGS,
# has -fsanitize=...) needs them in the programs that link it too; with
# AddressSanitizer, which has no static runtime, there is no -static program.
#
# Usage: outside_project_test.sh CMAKE BUILD_DIR SOURCE_DIR LIBDIR RECODEX KIRILEX CXXFLAGS [ROOT]
# (LIBDIR as GNUInstallDirs gives it, relative to the prefix)
set -euo pipefail

cmake=$1
build=$2
source=$3
libdir=$4
recodex=$5
kirilex=$6
sanitizers=$(grep -o -- '-fsanitize=[^ ]*' <<<"$7" | xargs || true)
root=${8:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$source/tests/outside_project
page=$source/examples/primer-cp1250.html

if [[ -n $root ]]; then
  prefix=$root/usr
  export PKG_CONFIG_SYSROOT_DIR=$root
else
  prefix=$work/prefix
  "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; echo "FAIL: cmake --install failed" >&2; exit 1; }
fi
libraries=$prefix/$libdir
# Only the tree under test, not the system's own pkg-config files.
export PKG_CONFIG_LIBDIR=$libraries/pkgconfig

"$recodex" -cp1250 <"$page" 2>/dev/null | "$kirilex" >"$work/expected.html" 2>/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check NAME PROGRAM shared|static: runs PROGRAM (with the installed
# libraries on the loader's path) and checks its output and its dynamic
# section.
check() {
  local name=$1 program=$2 linkage=$3
  if LD_LIBRARY_PATH=$libraries "$program" cp1250 <"$page" >"$work/$name.html" 2>"$work/$name.err"; then
    cmp -s "$work/$name.html" "$work/expected.html" ||
      fail "$name: output differs from recodex -cp1250 | kirilex"
  else
    fail "$name exited with status $?: $(cat "$work/$name.err")"
  fi
  local status=0
  LD_LIBRARY_PATH=$libraries "$program" no-such-encoding <"$page" >/dev/null 2>"$work/$name.err" ||
    status=$?
  [[ $status -eq 3 ]] && grep -q '^outside: error 1: ' "$work/$name.err" ||
    fail "$name: an unknown encoding gave status $status and '$(cat "$work/$name.err")'"
  local needed=no
  readelf -d "$program" | grep -q 'NEEDED.*\[libserbian-filters\.so\.1\]' && needed=yes
  if [[ $linkage == shared && $needed == no ]]; then
    fail "$name does not load libserbian-filters.so.1"
  elif [[ $linkage == static && $needed == yes ]]; then
    fail "$name loads libserbian-filters.so.1 though linked statically"
  fi
}

for linkage in shared static; do
  dir=$work/cmake-$linkage
  if "$cmake" -S "$project" -B "$dir" -DCMAKE_PREFIX_PATH="$prefix" -DLINKAGE=$linkage \
    -DCMAKE_CXX_FLAGS="$sanitizers" >"$work/cmake-$linkage.log" 2>&1 && "$cmake" --build "$dir" >>"$work/cmake-$linkage.log" 2>&1; then
    check "find_package, $linkage" "$dir/outside" $linkage
  else
    cat "$work/cmake-$linkage.log" >&2
    fail "the outside project does not build with SerbianFilters::serbian-filters ($linkage)"
  fi
done
for version in 0.9 2.0; do
  if "$cmake" -S "$project" -B "$work/cmake-$version" -DCMAKE_PREFIX_PATH="$prefix" \
    -DREQUIRED_VERSION=$version >"$work/cmake-$version.log" 2>&1; then
    fail "find_package(SerbianFilters $version) accepts version 1"
  fi
done

if ! command -v pkg-config >/dev/null; then
  echo "SKIP: pkg-config is not installed (the CMake builds passed: $failures failure(s))"
  ((failures == 0)) && exit 77
  exit 1
fi
cflags="$sanitizers $(pkg-config --cflags serbian-filters)"
if g++ -std=c++20 -o "$work/pc-shared" "$project/main.cc" $cflags $(pkg-config --libs serbian-filters) \
  2>"$work/pc-shared.log"; then
  check "pkg-config" "$work/pc-shared" shared
else
  cat "$work/pc-shared.log" >&2
  fail "the outside project does not build with pkg-config --cflags --libs serbian-filters"
fi
if [[ $sanitizers == *address* ]]; then
  echo "note: no -static program with AddressSanitizer"
elif g++ -std=c++20 -static -o "$work/pc-static" "$project/main.cc" $cflags \
  $(pkg-config --static --libs serbian-filters) 2>"$work/pc-static.log"; then
  check "pkg-config --static" "$work/pc-static" static
else
  cat "$work/pc-static.log" >&2
  fail "the outside project does not build with -static and pkg-config --static --libs serbian-filters"
fi

# From C: the archive needs the C++ library, which pkg-config --static adds.
c_example=$source/examples/library/transliterate.c
built="find_package (shared, static) and pkg-config (shared, static)"
if [[ -f $prefix/include/serbian_filters.h && -f $c_example ]]; then
  built+=", and the C example with pkg-config (shared, static)"
  utf8=$source/examples/primer-utf8.html
  "$kirilex" -nosig <"$utf8" >"$work/expected-c.html" 2>/dev/null
  linkages="shared static"
  [[ $sanitizers == *address* ]] && linkages=shared
  for linkage in $linkages; do
    flags=(-o "$work/c-$linkage")
    libs=$(pkg-config --libs serbian-filters)
    [[ $linkage == static ]] && flags+=(-static) && libs=$(pkg-config --static --libs serbian-filters)
    if gcc -std=c99 "${flags[@]}" "$c_example" $cflags $libs 2>"$work/c-$linkage.log"; then
      LD_LIBRARY_PATH=$libraries "$work/c-$linkage" <"$utf8" >"$work/c-$linkage.html" 2>/dev/null &&
        cmp -s "$work/c-$linkage.html" "$work/expected-c.html" ||
        fail "the C example ($linkage) does not write what kirilex -nosig writes"
    else
      cat "$work/c-$linkage.log" >&2
      fail "the C example does not build with gcc and pkg-config ($linkage)"
    fi
  done
fi

if ((failures)); then
  echo "$failures problem(s) with the installed library" >&2
  exit 1
fi
echo "outside project: built with $built; output as the programs'"
