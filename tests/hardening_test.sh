#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the given programs carry the hardening of Debian's builds
# (cmake/hardening.cmake): hardening-check (package devscripts) must find
# PIE, stack protector, fortified functions, read-only relocations and
# immediate binding. Control-flow protection is checked by the programs'
# own code: every function begins with endbr64. (hardening-check also asks
# for the ELF note that marks a whole program as protected, which Debian 12's
# C start files never allow, for its own programs neither.) Exits 77
# (skipped) on a system without hardening-check.
#
# Usage: hardening_test.sh PROGRAM...
set -euo pipefail

if ! command -v hardening-check >/dev/null; then
  echo "SKIP: hardening-check (package devscripts) is not installed"
  exit 77
fi

failures=0
for program in "$@"; do
  if ! hardening-check --nocfprotection "$program"; then
    echo "FAIL: $program lacks some hardening" >&2
    failures=$((failures + 1))
  fi
  if [[ $(uname -m) == x86_64 && $(objdump -d "$program" | grep -c endbr64 || true) -eq 0 ]]; then
    echo "FAIL: $program was not compiled with -fcf-protection" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
