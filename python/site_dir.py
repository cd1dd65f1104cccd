#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints where the Python module goes under an install prefix, relative to
that prefix: the interpreter's own site directory for it.

Usage: site_dir.py PREFIX

  /usr        Debian's lib/python3/dist-packages (where an interpreter that
              has that scheme looks for the packages of the system)
  /usr/local  on Debian, lib/python3.X/dist-packages (what `pip` and
              `setup.py install` use there)
  other       the platlib of the scheme "posix_prefix" for that prefix
"""

import os
import sys
import sysconfig


def site_dir(prefix):
    prefix = os.path.normpath(prefix)
    schemes = sysconfig.get_scheme_names()
    if prefix == "/usr" and "deb_system" in schemes:
        scheme, base = "deb_system", prefix
    elif prefix == "/usr/local" and "posix_local" in schemes:
        # Debian's posix_local adds "local" to its base itself.
        scheme, base = "posix_local", "/usr"
    else:
        scheme, base = "posix_prefix", prefix
    path = sysconfig.get_path("platlib", scheme, vars={"base": base, "platbase": base})
    return os.path.relpath(path, prefix)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: site_dir.py PREFIX")
    print(site_dir(sys.argv[1]))
