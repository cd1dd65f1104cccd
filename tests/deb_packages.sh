#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages with CPack, once, into OUT_DIR, for the tests
# that check them (package_test.sh, package_library_test.sh). CPack brings
# the build up to date first, which it does in the build directory.
# Exits 77 (skipped) on a system without dpkg-deb or lintian, and the
# checks then skip too.
#
# Usage: deb_packages.sh CPACK BUILD_DIR OUT_DIR
set -euo pipefail

cpack=$1
build=$2
out=$3

# Stale packages of an earlier run would be checked when this one skips.
rm -rf "$out"
for tool in dpkg-deb lintian; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: $tool is not installed, so the Debian packages cannot be checked"
    exit 77
  fi
done

mkdir -p "$out"
(cd "$build" && "$cpack" -G DEB -B "$out") >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; echo "FAIL: cpack -G DEB failed" >&2; exit 1; }
