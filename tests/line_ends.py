#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A line end is a blank and a separator whatever its convention: for an
input without carriage returns, its CR LF version (a CR before every LF) comes
out of kirilex as its LF version's output with a CR before every LF, and its
CR version (every LF a CR) as that output with every LF a CR. Checked on the
example page, the test page and the first MiB of every benchmark input (made
by bench/gen_inputs.py), in pages and in text mode, with and without -dict.

Usage: line_ends.py KIRILEX SOURCE_DIR WORK_DIR
"""

import glob
import os
import subprocess
import sys


def kirilex(program, options, data):
    return subprocess.run([program, "-nosig", *options], input=data, capture_output=True,
                          check=True).stdout


def main(program, source, work):
    subprocess.run([sys.executable, os.path.join(source, "bench", "gen_inputs.py"), work],
                   check=True, stdout=subprocess.DEVNULL)
    inputs = [os.path.join(source, "examples", "primer-utf8.html"),
              os.path.join(source, "tests", "data", "page.html")]
    inputs += sorted(p for p in glob.glob(os.path.join(work, "*")) if "cp1250" not in p)
    failed = 0
    checks = 0
    for path in inputs:
        with open(path, "rb") as f:
            lf = f.read(1 << 20).replace(b"\r", b"")
        for options in ([], ["-text"], ["-dict"], ["-text", "-dict"]):
            out = kirilex(program, options, lf)
            for name, end in (("CR LF", b"\r\n"), ("CR", b"\r")):
                checks += 1
                if kirilex(program, options, lf.replace(b"\n", end)) != out.replace(b"\n", end):
                    failed += 1
                    print(f"{os.path.basename(path)} {' '.join(options)}: the {name} version "
                          "converts otherwise")
    print(f"{checks - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
