#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates converter/code_pages.cc, the code page tables of recodex.

Each table is built from Python's codecs, which are generated from the
Unicode consortium's published mapping files: byte b maps to the code point
that the codec decodes it to, and a byte the codec leaves undefined
(UnicodeDecodeError) holds 0. Every documented property of the tables (the
undefined positions, the fixed values, the identity ranges) is checked before
anything is written, and a failed check stops the script with a message.

Usage:
  gen_code_pages.py > converter/code_pages.cc
      writes the generated source to standard output.
  gen_code_pages.py --check converter/code_pages.cc
      regenerates the source and exits with status 1 if the given file differs
      from it or if any check fails.

Standard library only.
"""

import codecs
import difflib
import sys

SCRIPT = "tools/gen_code_pages.py"
OUTPUT = "converter/code_pages.cc"


class CheckError(Exception):
    """A table or the option list does not have a documented property."""


def require(condition, message):
    # Not `assert`: these checks must also run under `python3 -O`.
    if not condition:
        raise CheckError(message)


def hexes(positions):
    return ", ".join("0x%02X" % b for b in sorted(positions))


# The tables, in the order they are emitted. Fields:
#   name:      C++ identifier of the table
#   codec:     Python codec it is decoded with (None: the identity table)
#   family:    "ibm", "windows", "iso" or "koi8"; decides the range checks
#   undefined: the positions above 0x7F that hold 0, exactly (None: a rule
#              that is checked separately, see check_table)
TABLES = [
    ("kCp850", "cp850", "ibm", set()),
    ("kCp852", "cp852", "ibm", set()),
    ("kCp855", "cp855", "ibm", set()),
    ("kCp866", "cp866", "ibm", set()),
    ("kCp1250", "cp1250", "windows", {0x81, 0x83, 0x88, 0x90, 0x98}),
    ("kCp1251", "cp1251", "windows", {0x98}),
    ("kCp1252", "cp1252", "windows", {0x81, 0x8D, 0x8F, 0x90, 0x9D}),
    ("kIso8859_1", "latin_1", "iso", set()),
    ("kIso8859_2", "iso8859_2", "iso", set()),
    ("kIso8859_3", "iso8859_3", "iso", {0xA5, 0xAE, 0xBE, 0xC3, 0xD0, 0xE3, 0xF0}),
    ("kIso8859_4", "iso8859_4", "iso", set()),
    ("kIso8859_5", "iso8859_5", "iso", set()),
    ("kIso8859_6", "iso8859_6", "iso", None),
    ("kIso8859_7", "iso8859_7", "iso", {0xA4, 0xA5, 0xAA, 0xAE, 0xD2, 0xFF}),
    ("kIso8859_8", "iso8859_8", "iso",
     {0xA1} | set(range(0xBF, 0xDF)) | {0xFB, 0xFC, 0xFF}),
    ("kIso8859_9", "iso8859_9", "iso", set()),
    ("kIso8859_10", "iso8859_10", "iso", set()),
    ("kIso8859_11", "iso8859_11", "iso", set(range(0xDB, 0xDF)) | set(range(0xFC, 0x100))),
    ("kIso8859_13", "iso8859_13", "iso", set()),
    ("kIso8859_14", "iso8859_14", "iso", set()),
    ("kIso8859_15", "iso8859_15", "iso", set()),
    ("kIso8859_16", "iso8859_16", "iso", set()),
    ("kKoi8R", "koi8_r", "koi8", set()),
    ("kIdentity", None, "identity", set()),
]

# Every encoding option, aliases right after their main name, in the order in
# which an argument is compared with them: (option, table, raw_bytes).
ENCODINGS = [
    ("-cp850", "kCp850", False),
    ("-cp852", "kCp852", False),
    ("-cp855", "kCp855", False),
    ("-cp866", "kCp866", False),
    ("-cp1250", "kCp1250", False),
    ("-cp1251", "kCp1251", False),
    ("-cp1252", "kCp1252", False),
    ("-iso8859-1", "kIso8859_1", False),
    ("-latin1", "kIso8859_1", False),
    ("-iso8859-2", "kIso8859_2", False),
    ("-latin2", "kIso8859_2", False),
    ("-iso8859-3", "kIso8859_3", False),
    ("-latin3", "kIso8859_3", False),
    ("-iso8859-4", "kIso8859_4", False),
    ("-iso8859-5", "kIso8859_5", False),
    ("-iso8859-6", "kIso8859_6", False),
    ("-iso8859-7", "kIso8859_7", False),
    ("-iso8859-8", "kIso8859_8", False),
    ("-iso8859-9", "kIso8859_9", False),
    ("-latin9", "kIso8859_15", False),
    ("-iso8859-10", "kIso8859_10", False),
    ("-iso8859-11", "kIso8859_11", False),
    ("-iso8859-13", "kIso8859_13", False),
    ("-iso8859-14", "kIso8859_14", False),
    ("-iso8859-15", "kIso8859_15", False),
    ("-iso8859-16", "kIso8859_16", False),
    ("-koi8-r", "kKoi8R", False),
    ("-utf8", "kIdentity", True),
]

# The documented option order, kept apart from ENCODINGS so that an edit of
# one without the other is caught.
OPTION_ORDER = (
    "-cp850 -cp852 -cp855 -cp866 -cp1250 -cp1251 -cp1252 -iso8859-1 -latin1 "
    "-iso8859-2 -latin2 -iso8859-3 -latin3 -iso8859-4 -iso8859-5 -iso8859-6 "
    "-iso8859-7 -iso8859-8 -iso8859-9 -latin9 -iso8859-10 -iso8859-11 "
    "-iso8859-13 -iso8859-14 -iso8859-15 -iso8859-16 -koi8-r -utf8"
).split()

# ISO 8859-7 in its 1987 edition. Python's codec follows the 2003 edition,
# which added three characters: 0xA4 EURO SIGN, 0xA5 DRACHMA SIGN and
# 0xAA GREEK YPOGEGRAMMENI. They are undefined in 1987 and are forced to 0.
ISO8859_7_1987_REMOVED = {0xA4: 0x20AC, 0xA5: 0x20AF, 0xAA: 0x037A}

# Positions whose value is fixed by the encoding's definition, checked after
# the table is built: table -> {byte: code point}.
FIXED_VALUES = {
    "kIso8859_8": {0xDF: 0x2017, 0xFD: 0x200E, 0xFE: 0x200F},
}


def decode_table(codec):
    """Returns the 256 code points of `codec`, 0 for an undefined byte."""
    codecs.lookup(codec)  # fails loudly if the codec is missing
    table = []
    for b in range(256):
        try:
            text = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            table.append(0)
            continue
        require(len(text) == 1, "%s: byte 0x%02X decodes to %d characters" % (codec, b, len(text)))
        require(ord(text) != 0 or b == 0, "%s: byte 0x%02X decodes to U+0000" % (codec, b))
        table.append(ord(text))
    return table


def build_table(name, codec):
    if codec is None:
        return list(range(256))
    table = decode_table(codec)
    if name == "kIso8859_7":
        for b, code_point in ISO8859_7_1987_REMOVED.items():
            require(table[b] in (code_point, 0),
                    "iso8859_7: byte 0x%02X decodes to U+%04X, expected U+%04X of the 2003 "
                    "edition or undefined" % (b, table[b], code_point))
            table[b] = 0
    return table


def check_table(name, family, undefined, table):
    require(len(table) == 256, "%s: %d entries, expected 256" % (name, len(table)))
    for b, v in enumerate(table):
        require(isinstance(v, int) and 0 <= v <= 0xFFFF,
                "%s: entry 0x%02X = %r does not fit in 16 bits" % (name, b, v))
    for b in range(0x80):
        require(table[b] == b, "%s: entry 0x%02X = U+%04X, expected U+%04X"
                % (name, b, table[b], b))

    zeros = {b for b in range(0x80, 0x100) if table[b] == 0}
    if undefined is None:  # ISO 8859-6
        outside = {b for b in zeros if b < 0xA1}
        require(not outside, "%s: undefined outside 0xA1..0xFF: %s" % (name, hexes(outside)))
        require(len(zeros) == 45, "%s: %d undefined positions in 0xA1..0xFF, expected 45: %s"
                % (name, len(zeros), hexes(zeros)))
    else:
        require(zeros == undefined,
                "%s: positions holding 0 are {%s}, expected {%s}"
                % (name, hexes(zeros), hexes(undefined)))

    if family == "iso":
        for b in range(0x80, 0xA0):
            require(table[b] == b, "%s: entry 0x%02X = U+%04X, expected U+%04X"
                    % (name, b, table[b], b))
    if family in ("ibm", "koi8"):
        require(all(table[b] != 0 for b in range(0x80, 0x100)),
                "%s: not all 256 positions are defined" % name)
    if family == "identity" or name == "kIso8859_1":
        require(table == list(range(256)), "%s: not the identity table" % name)

    for b, code_point in FIXED_VALUES.get(name, {}).items():
        require(table[b] == code_point, "%s: entry 0x%02X = U+%04X, expected U+%04X"
                % (name, b, table[b], code_point))


def check_encodings(tables):
    options = [option for option, _, _ in ENCODINGS]
    require(options == OPTION_ORDER, "option list %s differs from the documented order %s"
            % (options, OPTION_ORDER))
    require(len(set(options)) == len(options), "an option is listed twice")
    for option, table, raw in ENCODINGS:
        require(table in tables, "%s: unknown table %s" % (option, table))
        require(raw == (option == "-utf8"), "%s: raw_bytes must be true only for -utf8" % option)
    by_option = {option: table for option, table, _ in ENCODINGS}
    for alias, main in (("-latin1", "-iso8859-1"), ("-latin2", "-iso8859-2"),
                        ("-latin3", "-iso8859-3"), ("-latin9", "-iso8859-15")):
        require(by_option[alias] == by_option[main],
                "%s must use the same table as %s" % (alias, main))
    used = set(by_option.values())
    unused = [name for name, _, _, _ in TABLES if name not in used]
    require(not unused, "tables used by no option: %s" % unused)


def build_all():
    tables = {}
    for name, codec, family, undefined in TABLES:
        table = build_table(name, codec)
        check_table(name, family, undefined, table)
        tables[name] = table
    check_encodings(tables)
    return tables


def render(tables):
    out = []
    w = out.append
    w("// SPDX-License-Identifier: MIT")
    w("// Code page tables of the encoding options: for each byte value the Unicode")
    w("// code point it stands for, 0 where the encoding leaves the byte undefined.")
    w("//")
    w("// Generated by %s from Python's codecs (built from the Unicode" % SCRIPT)
    w("// consortium's mapping files); do not edit. Regenerate with")
    w("//   python3 %s > %s" % (SCRIPT, OUTPUT))
    w("// and check with")
    w("//   python3 %s --check %s" % (SCRIPT, OUTPUT))
    w("")
    w('#include "converter/code_pages.h"')
    w("")
    w("namespace recodex {")
    w("namespace {")
    w("")
    for name, codec, _, _ in TABLES:
        options = ", ".join(option for option, table, _ in ENCODINGS if table == name)
        if codec is None:
            w("// %s: every byte maps to the code point of the same value." % options)
        elif name == "kIso8859_7":
            w("// %s: codec %s with 0xA4, 0xA5 and 0xAA, added in its 2003" % (options, codec))
            w("// edition, undefined as in the 1987 edition.")
        else:
            w("// %s: codec %s." % (options, codec))
        w("constexpr CodePageTable %s = {" % name)
        table = tables[name]
        for row in range(0, 256, 8):
            values = " ".join("0x%04X," % v for v in table[row:row + 8])
            w("    %s  // 0x%02X" % (values, row))
        w("};")
        w("")
    w("}  // namespace")
    w("")
    w("// One option a line, in the order in which an argument is compared with them.")
    w("// clang-format off")
    w("constinit const std::array<Encoding, %d> kEncodings = {{" % len(ENCODINGS))
    for option, table, raw in ENCODINGS:
        w('    {"%s", &%s, %s},' % (option, table, "true" if raw else "false"))
    w("}};")
    w("// clang-format on")
    w("")
    w("}  // namespace recodex")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) == 1:
        mode = "write"
    elif len(argv) == 3 and argv[1] == "--check":
        mode = "check"
    else:
        sys.stderr.write("usage: %s [--check FILE]\n" % argv[0])
        return 2

    try:
        source = render(build_all())
    except CheckError as error:
        sys.stderr.write("%s: check failed: %s\n" % (SCRIPT, error))
        return 1

    if mode == "write":
        sys.stdout.write(source)
        return 0

    path = argv[2]
    try:
        with open(path, encoding="utf-8", newline="") as f:
            committed = f.read()
    except OSError as error:
        sys.stderr.write("%s: cannot read %s: %s\n" % (SCRIPT, path, error))
        return 1
    if committed != source:
        diff = difflib.unified_diff(committed.splitlines(True), source.splitlines(True),
                                    path, "regenerated")
        sys.stderr.write("%s: %s differs from the regenerated tables; regenerate it with\n"
                         "  python3 %s > %s\n" % (SCRIPT, path, SCRIPT, OUTPUT))
        sys.stderr.writelines(list(diff)[:60])
        return 1
    print("%s: %s matches the regenerated tables (%d tables, %d options)"
          % (SCRIPT, path, len(TABLES), len(ENCODINGS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
