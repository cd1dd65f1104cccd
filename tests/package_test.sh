#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks, among the Debian packages that deb_packages.sh made in DEB_DIR,
# the programs' package, serbian-filters, as a packager would: its control
# data (name, maintainer and home page as configured, runtime
# dependencies), the files where Debian wants them
# (compressed manual pages and changelog, the copyright file, the lintian
# override), that the programs unpacked from it convert the example page, and
# that lintian --pedantic reports no error and no warning.
# Exits 77 (skipped) where DEB_DIR holds no package (deb_packages.sh skips
# without dpkg-deb or lintian). The library's
# packages are checked by package_library_test.sh.
#
# With "hardened", the packaged programs must carry the hardening of a
# release build (checked where hardening-check is installed).
#
# Usage: package_test.sh DEB_DIR SOURCE_DIR EXPECTED_CYR HOMEPAGE MAINTAINER [hardened]
set -euo pipefail

packages=$1
source=$2
expected_cyr=$3
homepage=$4
maintainer=$5
hardened=${6:-}
examples=$source/examples

if ! compgen -G "$packages/*.deb" >/dev/null; then
  echo "SKIP: no Debian packages in $packages (deb_packages.sh skips without dpkg-deb or lintian)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

debs=("$packages"/serbian-filters_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "FAIL: expected one serbian-filters_*.deb, cpack made: $(cd "$packages" && echo *.deb)" >&2
  exit 1
fi
deb=${debs[0]}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

[[ $(dpkg-deb -f "$deb" Package) == serbian-filters ]] || fail "package name is not serbian-filters"
[[ $(dpkg-deb -f "$deb" Maintainer) == "$maintainer" ]] ||
  fail "Maintainer is '$(dpkg-deb -f "$deb" Maintainer)', not '$maintainer'"
[[ $(dpkg-deb -f "$deb" Homepage) == "$homepage" ]] ||
  fail "Homepage is '$(dpkg-deb -f "$deb" Homepage)', not '$homepage'"
dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/bin

# The programs use the system's C library, and its C++ library where they
# were linked with it (a release build carries the C++ runtime itself): the
# package depends on the ones they need and on no other.
depends=$(dpkg-deb -f "$deb" Depends)
needs_cxx=no
for program in "$bin/recodex" "$bin/kirilex"; do
  readelf -d "$program" | grep -q 'NEEDED.*\[libstdc++\.so\.6\]' && needs_cxx=yes
done
for library in libc6 libstdc++6; do
  pattern="(^|, )${library//+/\\+}( |,|$)"
  if [[ $library == libc6 || $needs_cxx == yes ]]; then
    [[ $depends =~ $pattern ]] || fail "Depends '$depends' lacks $library"
  else
    [[ ! $depends =~ $pattern ]] || fail "Depends '$depends' names $library, which no program needs"
  fi
done

doc=usr/share/doc/serbian-filters
for path in usr/bin/recodex usr/bin/kirilex usr/share/man/man1/recodex.1.gz \
  usr/share/man/man1/kirilex.1.gz $doc/README.md $doc/copyright $doc/changelog.gz \
  $doc/engine.md $doc/performance.md $doc/reliability.md $doc/examples/primer-cyr.html \
  usr/share/lintian/overrides/serbian-filters; do
  [[ -e $work/root/$path ]] || fail "package lacks /$path"
done
for page in recodex kirilex; do
  gzip -dc "$work/root/usr/share/man/man1/$page.1.gz" | cmp -s - "$source/docs/$page.1" ||
    fail "/usr/share/man/man1/$page.1.gz is not docs/$page.1"
done
gzip -dc "$work/root/$doc/changelog.gz" | head -1 | grep -q '^serbian-filters (' ||
  fail "changelog.gz does not begin with an entry for serbian-filters"

if "$bin/recodex" -cp1250 <"$examples/primer-cp1250.html" 2>/dev/null >"$work/utf8.html" &&
  "$bin/kirilex" <"$work/utf8.html" 2>/dev/null >"$work/cyr.html"; then
  cmp -s "$work/cyr.html" "$expected_cyr" ||
    fail "the packaged programs turn primer-cp1250.html into something other than primer-cyr.html"
  cmp -s "$work/cyr.html" "$work/root/$doc/examples/primer-cyr.html" ||
    fail "the packaged primer-cyr.html is not what the packaged programs write"
else
  fail "the packaged programs failed on primer-cp1250.html"
fi

# lintian as root says so on standard error; its findings go to standard output.
lintian --pedantic --fail-on none "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" ||
  { cat "$work/lintian.err" >&2; fail "lintian failed"; }
if grep -E '^[EW]: ' "$work/lintian.txt" >&2; then
  fail "lintian --pedantic reports the errors or warnings above"
fi

# The packaged programs keep the hardening of the release build (stripped,
# they still show it).
if [[ $hardened == hardened ]] && command -v hardening-check >/dev/null; then
  bash "$source/tests/hardening_test.sh" "$bin/recodex" "$bin/kirilex" >"$work/hardening.log" 2>&1 ||
    { cat "$work/hardening.log" >&2; fail "the packaged programs lack some hardening"; }
fi

if ((failures)); then
  echo "$failures problem(s) in $(basename "$deb")" >&2
  exit 1
fi
echo "package: $(basename "$deb") (Depends: $depends) installs working programs, lintian-clean"
