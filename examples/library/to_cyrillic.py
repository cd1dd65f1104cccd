#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An example of the Python module: transliterates files, or standard input,
from Serbian Latin to Cyrillic, block by block, as `kirilex -nosig` does
(with -text, plain text; with -latin, Cyrillic to Latin).

    to_cyrillic.py [-text] [-latin] [FILE...] > OUT
"""

import sys

import serbian_filters


def main(args):
    html = "-text" not in args
    to_latin = "-latin" in args
    files = [a for a in args if a not in ("-text", "-latin")]
    try:
        if not files:
            serbian_filters.transliterate_file(sys.stdin.buffer, sys.stdout.buffer,
                                               html=html, to_latin=to_latin)
        for name in files:
            with open(name, "rb") as source:
                serbian_filters.transliterate_file(source, sys.stdout.buffer, html=html,
                                                   to_latin=to_latin)
        sys.stdout.buffer.flush()
    except OSError as error:
        sys.exit("to_cyrillic.py: %s" % error)


if __name__ == "__main__":
    main(sys.argv[1:])
