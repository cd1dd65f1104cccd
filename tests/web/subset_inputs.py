#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the benchmark inputs of bench/gen_inputs.py, made smaller (a few
MiB in all), into OUT_DIR: the same generator with the same seed, so the
same kinds of page, text and adversarial input.

Usage: subset_inputs.py OUT_DIR"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "bench"))
import gen_inputs  # noqa: E402

KIB = 1024
gen_inputs.PAGE_SIZE = 1536 * KIB
gen_inputs.TEXT_SIZE = 512 * KIB
gen_inputs.NEWS_SIZE = 1024 * KIB
gen_inputs.ADVERSARIAL_SIZE = 128 * KIB

if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__ + "\n")
        sys.exit(2)
    sys.exit(gen_inputs.main())
