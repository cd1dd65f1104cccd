#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks, among the Debian packages that deb_packages.sh made in DEB_DIR,
# those of the library as a packager would:
#   - cpack makes serbian-filters, libserbian-filters1 and
#     libserbian-filters-dev, and python3-serbian-filters exactly when the
#     build installs a Python module (component python), nothing else;
#   - each comes from the source serbian-filters in the same version, with
#     the maintainer and home page of the programs' package, its copyright
#     file and changelog, and lintian --pedantic finds no error and no
#     warning in it;
#   - libserbian-filters1 holds the shared object with its SONAME link, a
#     shlibs file and the ldconfig trigger, and no maintainer scripts;
#   - libserbian-filters-dev depends on libserbian-filters1 of its version
#     and holds the headers, the archive, the .so link, the CMake package
#     configuration, serbian-filters.pc, the manual and the examples; the
#     project of tests/outside_project builds from the unpacked packages
#     and writes what the programs write (outside_project_test.sh);
#   - python3-serbian-filters holds the module where Debian's python3 looks
#     for it, with its manual and example; it depends on the Python 3
#     version that the module is built for (the one in its file name) and
#     on the C++ runtime, and the interpreter of that version imports it.
# Exits 77 (skipped) where DEB_DIR holds no package (deb_packages.sh skips
# without dpkg-deb or lintian).
#
# Usage: package_library_test.sh DEB_DIR CMAKE BUILD_DIR SOURCE_DIR LIBDIR RECODEX KIRILEX CXXFLAGS
# (LIBDIR as GNUInstallDirs gives it; CXXFLAGS the build's CMAKE_CXX_FLAGS)
set -euo pipefail

packages=$1
cmake=$2
build=$3
source=$4
libdir=$5
recodex=$6
kirilex=$7
cxxflags=$8

if ! compgen -G "$packages/*.deb" >/dev/null; then
  echo "SKIP: no Debian packages in $packages (deb_packages.sh skips without dpkg-deb or lintian)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT


failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The Python package is made where the python component installs files.
"$cmake" --install "$build" --component python --prefix "$work/python-component" >/dev/null
expected="libserbian-filters-dev libserbian-filters1 serbian-filters"
if [[ -n $(find "$work/python-component" -type f 2>/dev/null) ]]; then
  expected="libserbian-filters-dev libserbian-filters1 python3-serbian-filters serbian-filters"
fi
made=$(for deb in "$packages"/*.deb; do dpkg-deb -f "$deb" Package; done | sort | xargs)
[[ $made == "$expected" ]] || { echo "FAIL: cpack made '$made', not '$expected'" >&2; exit 1; }

main=$(echo "$packages"/serbian-filters_*.deb)
version=$(dpkg-deb -f "$main" Version)
deb_of() { echo "$packages"/"$1"_*.deb; }
field() { dpkg-deb -f "$(deb_of "$1")" "$2"; }
# has_depends PACKAGE DEPENDENCY: Depends lists DEPENDENCY as one of its items.
has_depends() {
  local item
  while IFS= read -r item; do
    [[ $item == "$2" ]] && return 0
  done < <(field "$1" Depends | sed 's/, /\n/g')
  return 1
}

for package in $expected; do
  [[ $package == serbian-filters ]] && continue
  deb=$(deb_of "$package")
  dpkg-deb -x "$deb" "$work/$package"
  [[ $(field "$package" Version) == "$version" ]] || fail "$package: version is not $version"
  [[ $(field "$package" Source) == serbian-filters ]] || fail "$package: Source is not serbian-filters"
  for name in Maintainer Homepage; do
    [[ $(field "$package" $name) == "$(dpkg-deb -f "$main" $name)" ]] ||
      fail "$package: $name is not that of serbian-filters"
  done
  doc=$work/$package/usr/share/doc/$package
  cmp -s "$doc/copyright" "$source/packaging/copyright" || fail "$package: no copyright file"
  gzip -dc "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q "^serbian-filters ($version)" ||
    fail "$package: no changelog.gz with an entry for serbian-filters $version"
  lintian --pedantic --fail-on none "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" ||
    { cat "$work/lintian.err" >&2; fail "lintian failed on $package"; }
  if grep -E '^[EW]: ' "$work/lintian.txt" >&2; then
    fail "lintian --pedantic reports the errors or warnings above in $package"
  fi
done

# The shared library.
lib=$work/libserbian-filters1
object=$lib/usr/$libdir/libserbian-filters.so.$version
[[ -f $object ]] || fail "libserbian-filters1 lacks /usr/$libdir/libserbian-filters.so.$version"
[[ $(readlink "$lib/usr/$libdir/libserbian-filters.so.1" 2>/dev/null) == libserbian-filters.so.$version ]] ||
  fail "libserbian-filters1: libserbian-filters.so.1 is not a link to libserbian-filters.so.$version"
[[ -f $object ]] && { readelf -d "$object" | grep -q 'SONAME.*\[libserbian-filters\.so\.1\]' ||
  fail "libserbian-filters.so.$version has not the SONAME libserbian-filters.so.1"; }
dpkg-deb -e "$(deb_of libserbian-filters1)" "$work/lib-control"
[[ $(cat "$work/lib-control/shlibs" 2>/dev/null) == "libserbian-filters 1 libserbian-filters1 (>= $version)" ]] ||
  fail "libserbian-filters1: shlibs is '$(cat "$work/lib-control/shlibs" 2>/dev/null)'"
grep -qx 'activate-noawait ldconfig' "$work/lib-control/triggers" 2>/dev/null ||
  fail "libserbian-filters1 does not activate the ldconfig trigger"
for script in preinst postinst prerm postrm; do
  [[ ! -e $work/lib-control/$script ]] || fail "libserbian-filters1 has a $script script"
done
for library in libc6 libstdc++6; do
  field libserbian-filters1 Depends | grep -Eq "(^|, )${library//+/\\+}( |,|$)" ||
    fail "libserbian-filters1: Depends '$(field libserbian-filters1 Depends)' lacks $library"
done

# The development files, and a project built with them.
dev=$work/libserbian-filters-dev
has_depends libserbian-filters-dev "libserbian-filters1 (= $version)" ||
  fail "libserbian-filters-dev: Depends '$(field libserbian-filters-dev Depends)' lacks libserbian-filters1 (= $version)"
for header in serbian_filters.hpp serbian_filters.h; do
  [[ -f $source/library/$header ]] || continue
  cmp -s "$dev/usr/include/$header" "$source/library/$header" ||
    fail "libserbian-filters-dev: /usr/include/$header is not library/$header"
done
[[ $(readlink "$dev/usr/$libdir/libserbian-filters.so" 2>/dev/null) == libserbian-filters.so.1 ]] ||
  fail "libserbian-filters-dev: libserbian-filters.so is not a link to libserbian-filters.so.1"
for path in libserbian-filters.a cmake/SerbianFilters/SerbianFiltersConfig.cmake \
  cmake/SerbianFilters/SerbianFiltersConfigVersion.cmake cmake/SerbianFilters/SerbianFiltersTargets.cmake; do
  [[ -f $dev/usr/$libdir/$path ]] || fail "libserbian-filters-dev lacks /usr/$libdir/$path"
done
# has_docs PACKAGE MANUAL EXAMPLE...: the package's documentation directory
# holds docs/MANUAL and, in examples/, the examples of examples/library.
has_docs() {
  local package=$1 manual=$2 example
  shift 2
  local doc=$work/$package/usr/share/doc/$package
  cmp -s "$doc/$manual" "$source/docs/$manual" || fail "$package lacks /usr/share/doc/$package/$manual"
  for example in "$@"; do
    cmp -s "$doc/examples/$(basename "$example")" "$example" ||
      fail "$package lacks the example $(basename "$example")"
  done
}
has_docs libserbian-filters-dev library.md "$source"/examples/library/*.c "$source"/examples/library/*.cc
grep -qx 'prefix=/usr' "$dev/usr/$libdir/pkgconfig/serbian-filters.pc" 2>/dev/null ||
  fail "libserbian-filters-dev: serbian-filters.pc is missing or not for the prefix /usr"
# Installing both packages gives the two trees in one.
cp -a "$lib/." "$work/root"
cp -a "$dev/." "$work/root"
bash "$source/tests/outside_project_test.sh" "$cmake" "$build" "$source" "$libdir" "$recodex" \
  "$kirilex" "$cxxflags" "$work/root" >"$work/outside.log" 2>&1 ||
  { cat "$work/outside.log" >&2; fail "the outside project does not build from the unpacked packages"; }

# The Python module.
if [[ $expected == *python3-serbian-filters* ]]; then
  module=$(cd "$work/python3-serbian-filters" &&
    find usr/lib/python3/dist-packages -name '*.cpython-3*.so' 2>/dev/null | head -1 || true)
  if [[ $module =~ \.cpython-3([0-9]+)- ]]; then
    minor=${BASH_REMATCH[1]}
    for item in "python3 (>= 3.$minor~)" "python3 (<< 3.$((minor + 1)))"; do
      has_depends python3-serbian-filters "$item" ||
        fail "python3-serbian-filters: Depends '$(field python3-serbian-filters Depends)' lacks $item"
    done
    # The packaged module loads in the interpreter of its version.
    name=$(basename "$module")
    if command -v "python3.$minor" >/dev/null; then
      PYTHONPATH=$work/python3-serbian-filters/usr/lib/python3/dist-packages "python3.$minor" \
        -c "import ${name%%.*}" 2>"$work/import.err" ||
        fail "python3.$minor cannot import the packaged module: $(cat "$work/import.err")"
    fi
  else
    fail "python3-serbian-filters has no extension module in /usr/lib/python3/dist-packages"
  fi
  field python3-serbian-filters Depends | grep -Eq '(^|, )libstdc\+\+6( |,|$)' ||
    fail "python3-serbian-filters does not depend on libstdc++6"
  has_docs python3-serbian-filters library.md "$source"/examples/library/*.py
fi

if ((failures)); then
  echo "$failures problem(s) in the library's packages" >&2
  exit 1
fi
echo "library packages: $expected made, lintian-clean; the outside project builds from them"
