#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates converter/letter_model.cc, the letter statistics with which
recodex -auto tells one code page from another.

The statistics are counted from the word lists of Debian's hunspell
dictionaries (packages hunspell-sr, -hr, -bs, -sl, -ru): every word of a
dictionary, lower case, with a word boundary before and after it. For each
language the model holds the cost, in eighths of a bit, of every pair of
neighbouring letter classes: -log2 P(previous, next), with add-one-half
smoothing, capped at 255. (The probability of the pair, not of the second
class after the first: a pair whose first class a language never has, a
Latin letter in Russian, costs as much as any pair it never has.)

The letter classes: 0 is no letter (a blank, a digit, markup, punctuation
below 0x80; above it spaces, dashes, quotation marks, brackets, the ellipsis
and the bullet), 1 a letter that none of the languages uses often, 2 a
symbol (any other sign: a superscript, a fraction, box drawing), then the
letters that some language uses often
(at least one in a thousand), a to z first. Each code point above 0x7F that
one of the code page tables holds gets its class in the generated list, so
that the program needs no character database of its own.

Usage:
  gen_letter_model.py > converter/letter_model.cc
  gen_letter_model.py --check converter/letter_model.cc
      exits with status 1 if the file differs from what the dictionaries
      give now, and with status 77 (skipped) when a dictionary is missing.

Standard library only.
"""

import difflib
import math
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_code_pages  # noqa: E402

SCRIPT = "tools/gen_letter_model.py"
OUTPUT = "converter/letter_model.cc"
DICT_DIR = "/usr/share/hunspell"

# (identifier, dictionary, script, what it is)
LANGUAGES = [
    ("kSerbianLatin", "sr_Latn_RS", "latin", "Serbian in Latin script"),
    ("kCroatian", "hr_HR", "latin", "Croatian"),
    ("kBosnian", "bs_BA", "latin", "Bosnian"),
    ("kSlovenian", "sl_SI", "latin", "Slovenian"),
    ("kSerbianCyrillic", "sr_RS", "cyrillic", "Serbian in Cyrillic script"),
    ("kRussian", "ru_RU", "cyrillic", "Russian"),
]

BOUNDARY, OTHER_LETTER, SYMBOL = 0, 1, 2
# Characters above 0x7F that stand between words like a blank: spaces,
# dashes, quotation marks and brackets, the ellipsis and the bullet. Other
# signs (superscripts, fractions, box drawing, the section sign) are symbols.
BOUNDARY_CATEGORIES = ("Zs", "Pd", "Pi", "Pf", "Ps", "Pe")
COMMON_SHARE = 0.001
SCALE = 8  # eighths of a bit
# A letter that none of the languages uses often costs this much more, in
# bits, on each side: word lists hold many foreign names, pages fewer.
FOREIGN_BITS = 4
MAX_COST = 255


def missing_dictionaries():
    return [name for _, name, _, _ in LANGUAGES
            if not all(os.path.exists(os.path.join(DICT_DIR, name + ext)) for ext in (".aff", ".dic"))]


def dictionary_words(name):
    with open(os.path.join(DICT_DIR, name + ".aff"), "rb") as f:
        charset = "utf-8"
        for raw in f:
            if raw.startswith(b"SET "):
                charset = raw.split()[1].decode("ascii").lower().replace("iso8859", "iso8859_")
                break
    with open(os.path.join(DICT_DIR, name + ".dic"), encoding=charset) as f:
        lines = f.read().splitlines()[1:]
    words = []
    for line in lines:
        word = line.split("/", 1)[0].split("\t", 1)[0].strip()
        if word:
            words.append(word.lower())
    return words


def is_letter(c):
    return unicodedata.category(c).startswith("L")


def letter_set(texts):
    letters = set("abcdefghijklmnopqrstuvwxyz")
    for words in texts:
        counts = {}
        total = 0
        for word in words:
            for c in word:
                if is_letter(c):
                    counts[c] = counts.get(c, 0) + 1
                    total += 1
        letters |= {c for c, n in counts.items() if n >= COMMON_SHARE * total and ord(c) > 0x7F}
    ascii_letters = sorted(c for c in letters if ord(c) < 0x80)
    return ascii_letters + sorted(c for c in letters if ord(c) >= 0x80)


def class_of(c, classes):
    lower = c.lower()
    if len(lower) == 1 and lower in classes:
        return classes[lower]
    if is_letter(c):
        return OTHER_LETTER
    if ord(c) < 0x80 or unicodedata.category(c) in BOUNDARY_CATEGORIES or c in "\u2026\u2022":
        return BOUNDARY
    return SYMBOL


def costs(words, classes, count):
    pairs = [[0] * count for _ in range(count)]
    for word in words:
        previous = BOUNDARY
        for c in word:
            current = class_of(c, classes)
            pairs[previous][current] += 1
            previous = current
        pairs[previous][BOUNDARY] += 1
    total = sum(map(sum, pairs)) + 0.5 * count * count

    def cost(previous, current):
        bits = -math.log2((pairs[previous][current] + 0.5) / total)
        bits += FOREIGN_BITS * ((previous == OTHER_LETTER) + (current == OTHER_LETTER))
        return min(MAX_COST, round(bits * SCALE))

    return [[cost(p, c) for c in range(count)] for p in range(count)]


def code_points_of_tables():
    points = set()
    for table in gen_code_pages.build_all().values():
        points |= {v for v in table if v > 0x7F}
    return sorted(points)


def render(letters, languages, points, classes):
    count = len(letters) + 3
    out = []
    w = out.append
    w("// SPDX-License-Identifier: MIT")
    w("// Letter statistics of the languages that recodex -auto tells apart, and")
    w("// the letter class of every code point of the code page tables.")
    w("//")
    w("// Generated by %s from Debian's hunspell dictionaries; do not" % SCRIPT)
    w("// edit. Regenerate with")
    w("//   python3 %s > %s" % (SCRIPT, OUTPUT))
    w("// and check with")
    w("//   python3 %s --check %s" % (SCRIPT, OUTPUT))
    w("")
    w('#include "converter/letter_model.h"')
    w("")
    w("namespace recodex {")
    w("")
    w("static_assert(kLetterClasses == %d);" % count)
    w("static_assert(kLanguages.size() == %d);" % len(languages))
    w("")
    w("// The classes from 3 on: %s" % " ".join(letters))
    w("constinit const std::array<uint8_t, 128> kAsciiClass = {{")
    ascii = [class_of(chr(b), classes) if chr(b).isalpha() else BOUNDARY for b in range(128)]
    for row in range(0, 128, 16):
        w("    %s" % " ".join("%d," % v for v in ascii[row:row + 16]))
    w("}};")
    w("")
    w("// Code points above 0x7F of the code page tables, ascending, with their")
    w("// class.")
    w("// clang-format off")
    w("constinit const CodePointClass kCodePointList[] = {")
    for i in range(0, len(points), 6):
        w("    %s" % " ".join("{0x%04X, %d}," % (p, class_of(chr(p), classes)) for p in points[i:i + 6]))
    w("};")
    w("constinit const std::span<const CodePointClass> kCodePointClasses = kCodePointList;")
    w("")
    for identifier, name, script, what in languages:
        w("// %s: dictionary %s, %d words." % (what, name, languages[(identifier, name, script, what)][1]))
        w("constinit const LetterCosts %s = {{" % identifier)
        for row in languages[(identifier, name, script, what)][0]:
            w("    {%s}," % ", ".join(str(v) for v in row))
        w("}};")
        w("")
    w("constinit const std::array<Language, %d> kLanguages = {{" % len(languages))
    for identifier, name, script, _ in languages:
        w('    {"%s", %s, &%s},' % (name, "true" if script == "cyrillic" else "false", identifier))
    w("}};")
    w("// clang-format on")
    w("")
    w("}  // namespace recodex")
    return "\n".join(out) + "\n"


def generate():
    texts = {entry: dictionary_words(entry[1]) for entry in LANGUAGES}
    letters = letter_set(texts.values())
    classes = {c: i + 3 for i, c in enumerate(letters)}
    count = len(letters) + 3
    languages = {entry: (costs(words, classes, count), len(words)) for entry, words in texts.items()}
    return render(letters, languages, code_points_of_tables(), classes)


def main(argv):
    if len(argv) not in (1, 3) or (len(argv) == 3 and argv[1] != "--check"):
        sys.stderr.write("usage: %s [--check FILE]\n" % argv[0])
        return 2
    missing = missing_dictionaries()
    if missing:
        sys.stderr.write("%s: skipped: no dictionary %s in %s (packages hunspell-sr, -hr, -bs, -sl, -ru)\n"
                         % (SCRIPT, ", ".join(missing), DICT_DIR))
        return 77
    source = generate()
    if len(argv) == 1:
        sys.stdout.write(source)
        return 0
    with open(argv[2], encoding="utf-8", newline="") as f:
        committed = f.read()
    if committed != source:
        diff = difflib.unified_diff(committed.splitlines(True), source.splitlines(True),
                                    argv[2], "regenerated", n=1)
        sys.stderr.writelines(list(diff)[:40])
        sys.stderr.write("%s: %s is out of date; regenerate it\n" % (SCRIPT, argv[2]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
