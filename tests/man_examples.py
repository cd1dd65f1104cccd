#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that man shows every example row of the manual pages whole: each
line between .EX and .EE (a source line that ends in \\c continues on the
next) must be one line of the page as man renders it at 80 columns, no
longer than that; and the rows of the tables below, which were once
written across two lines, must be among them.

Usage: man_examples.py PAGE...
"""

import os
import re
import subprocess
import sys

# The escapes that the examples use, and what they render as.
ESCAPES = [
    (re.compile(r"\\\[u([0-9A-F]{4,5})\]"), lambda m: chr(int(m.group(1), 16))),
    (re.compile(r"\\\(->"), lambda m: "\u2192"),
    (re.compile(r"\\\(aq"), lambda m: "'"),
    (re.compile(r"\\-"), lambda m: "-"),
    (re.compile(r"\\f[BIRP]"), lambda m: ""),
    (re.compile(r"\\e"), lambda m: "\\"),
    (re.compile(r"\\&"), lambda m: ""),
]


# The rows of the tables in the pages, as a reader sees them.
TABLE_ROWS = {
    "kirilex.1": [
        "a b c č ć d dž đ e f g h i j k",
        "а б ц ч ћ д џ  ђ е ф г х и ј к",
        "л љ  м н њ  о п р с ш т у в з ж",
        "Добар дан Hello свете",
        '"Reč" je            →  „Реч“ је',
        ",,Dobro''.          →  „Добро“.",
        "«Reč» »Reč« “Reč”   →  „Реч“ „Реч“ „Реч“",
    ],
}


def decode(line):
    for pattern, value in ESCAPES:
        line = pattern.sub(value, line)
    if "\\" in line:
        raise ValueError(f"an escape the check does not know: {line!r}")
    return line


def example_rows(page):
    """The rows of every .EX block, as they should read."""
    rows, inside, pending = [], False, ""
    with open(page, encoding="utf-8") as source:
        for line in source.read().splitlines():
            if line.startswith(".EX"):
                inside = True
            elif line.startswith(".EE"):
                inside = False
            elif inside:
                if line.endswith("\\c"):
                    pending += line[:-2]
                    continue
                row = decode(pending + line).rstrip()
                pending = ""
                if row:
                    rows.append(row)
    return rows


def rendered_lines(page):
    environment = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANPAGER="cat", PAGER="cat")
    environment.pop("MAN_KEEP_FORMATTING", None)
    result = subprocess.run(["man", "-l", page], capture_output=True, env=environment, check=True)
    text = result.stdout.decode("utf-8")
    text = re.sub(".\b", "", text)  # overstrikes, where man leaves them in
    return text.splitlines()


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: man_examples.py PAGE...")
    failures = 0
    for page in sys.argv[1:]:
        rows = example_rows(page)
        if not rows:
            print(f"FAIL: {page}: no example rows found")
            failures += 1
        lines = rendered_lines(page)
        whole = {line.strip() for line in lines}
        name = os.path.basename(page)
        for row in rows + TABLE_ROWS.get(name, []):
            if row.strip() not in whole:
                print(f"FAIL: {name}: the row {row.strip()!r} is not one line of man's page")
                failures += 1
        for line in lines:
            if len(line) > 80:
                print(f"FAIL: {name}: a line longer than 80 columns: {line!r}")
                failures += 1
    if failures:
        return 1
    print("every example row is one line of the rendered pages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
