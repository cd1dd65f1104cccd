#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints where the Python module goes under an install prefix, relative to
that prefix: the interpreter's own site directory for it. The install rule
runs it as it installs, for the prefix of the install.

Usage: site_dir.py PREFIX

  /usr        Debian's lib/python3/dist-packages (where an interpreter that
              has that scheme looks for the packages of the system)
  /usr/local  on Debian, lib/python3.X/dist-packages (what `pip` and
              `setup.py install` use there)
  user base   the user's site directory (lib/python3.X/site-packages under
              ~/.local, or under PYTHONUSERBASE), where the interpreter
              looks for the user's own modules
  other       the platlib of the scheme "posix_prefix" for that prefix
"""

import os
import site
import sys
import sysconfig


def site_dir(prefix):
    prefix = os.path.normpath(prefix)
    schemes = sysconfig.get_scheme_names()
    user_base = os.path.normpath(site.getuserbase())
    if prefix == user_base and "posix_user" in schemes:
        path = sysconfig.get_path("platlib", "posix_user", vars={"userbase": user_base})
        return os.path.relpath(path, prefix)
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
