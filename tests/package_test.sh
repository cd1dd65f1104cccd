#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch directory, checks its
# control data (name, maintainer, runtime dependencies) and that the programs
# unpacked from it convert the example page; the manual pages must be in it.
# Exits 77 (skipped) on a system without dpkg-deb.
#
# With "hardened", the packaged programs must carry the hardening of a
# release build (checked where hardening-check is installed).
#
# Usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR [hardened]
set -euo pipefail

cpack=$1
build=$2
source=$3
hardened=${4:-}
examples=$source/examples

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: dpkg-deb is not installed, so no Debian package can be checked"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPack brings the build up to date first, which it does in the build directory.
(cd "$build" && "$cpack" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack -G DEB failed" >&2; exit 1; }
debs=("$work"/out/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "FAIL: expected one .deb, cpack made: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

[[ $(dpkg-deb -f "$deb" Package) == serbian-filters ]] || fail "package name is not serbian-filters"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "package has no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
# The programs carry the C++ library in themselves: the C library is all
# they need from the system.
for library in libc6; do
  pattern="(^|, )${library//+/\\+}( |,|$)"
  [[ $depends =~ $pattern ]] || fail "Depends '$depends' lacks $library"
done

dpkg-deb -x "$deb" "$work/root"
for path in usr/bin/recodex usr/bin/kirilex usr/share/man/man1/recodex.1 \
  usr/share/man/man1/kirilex.1 usr/share/doc/serbian-filters/README.md; do
  [[ -e $work/root/$path ]] || fail "package lacks /$path"
done

bin=$work/root/usr/bin
if "$bin/recodex" -cp1250 <"$examples/primer-cp1250.html" 2>/dev/null >"$work/utf8.html" &&
  "$bin/kirilex" <"$work/utf8.html" 2>/dev/null >"$work/cyr.html"; then
  cmp -s "$work/cyr.html" "$examples/primer-cyr.html" ||
    fail "the packaged programs turn primer-cp1250.html into something other than primer-cyr.html"
else
  fail "the packaged programs failed on primer-cp1250.html"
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
echo "package: $(basename "$deb") (Depends: $depends) installs working programs"
