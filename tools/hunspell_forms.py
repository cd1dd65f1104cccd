# SPDX-License-Identifier: MIT
"""Every word form of the Serbian hunspell dictionaries, Latin and Cyrillic
side by side, and the letter-by-letter transliteration that kirilex does
without -dict.

Debian's hunspell-sr ships sr_Latn_RS and sr_RS line by line in parallel, with
the same affix flags (FLAG num) and affix rules that are transliterations of
each other. The forms of a line are its word and what each of its flags makes
of it (a suffix or prefix whose strip text the word ends or begins with; a
prefix also before each suffixed form when both allow cross products), listed
in the order of the flags and their entries, so line i of both sides expands
to forms in the same order. Used by tools/gen_dictionary.py and by the tests.

Standard library only.
"""

import os

DICT_DIR = "/usr/share/hunspell"
LATIN = "sr_Latn_RS"
CYRILLIC = "sr_RS"

# The letter rules of kirilex: digraphs first, a capital first letter makes
# a capital digraph.
DIGRAPHS = {
    "DŽ": "Џ", "Dž": "Џ", "dž": "џ",
    "NJ": "Њ", "Nj": "Њ", "nj": "њ",
    "LJ": "Љ", "Lj": "Љ", "lj": "љ",
}
LETTERS = dict(zip(
    "abcčćdđefghijklmnoprsštuvzžABCČĆDĐEFGHIJKLMNOPRSŠTUVZŽ",
    "абцчћдђефгхијклмнопрсштувзжАБЦЧЋДЂЕФГХИЈКЛМНОПРСШТУВЗЖ"))


def installed(directory=DICT_DIR):
    return all(
        os.path.exists(os.path.join(directory, name + ext))
        for name in (LATIN, CYRILLIC) for ext in (".aff", ".dic"))


def load_affixes(path):
    """Flag -> (is_prefix, cross_product, [(strip, add)])."""
    with open(path, encoding="utf-8") as f:
        lines = [line.split() for line in f]
    rules = {}
    i = 0
    while i < len(lines):
        p = lines[i]
        if len(p) == 4 and p[0] in ("SFX", "PFX") and p[2] in ("Y", "N"):
            count = int(p[3])
            entries = [("" if q[2] == "0" else q[2], "" if q[3] == "0" else q[3])
                       for q in lines[i + 1:i + 1 + count]]
            rules[p[1]] = (p[0] == "PFX", p[2] == "Y", entries)
            i += count + 1
        else:
            i += 1
    return rules


def load_words(path):
    """[(word, [flag, ...])], the count line left out."""
    words = []
    with open(path, encoding="utf-8") as f:
        next(f)
        for line in f:
            word, _, flags = line.rstrip("\r\n").partition("/")
            words.append((word, flags.split(",") if flags else []))
    return words


def expand(word, flags, affixes):
    forms = [word]
    crossed = [word]
    prefixes = []
    for flag in flags:
        is_prefix, cross, entries = affixes[flag]
        if is_prefix:
            prefixes.append((cross, entries))
            continue
        for strip, add in entries:
            if word.endswith(strip):
                form = word[:len(word) - len(strip)] + add
                forms.append(form)
                if cross:
                    crossed.append(form)
    for cross, entries in prefixes:
        for strip, add in entries:
            for base in crossed if cross else [word]:
                if base.startswith(strip):
                    forms.append(add + base[len(strip):])
    return forms


def parallel_forms(directory=DICT_DIR):
    """Yields (latin, cyrillic) for every form of every line whose two sides
    expand to as many forms."""
    for _, latin, cyrillic in parallel_lines(directory):
        yield latin, cyrillic


def parallel_lines(directory=DICT_DIR):
    """The same as (line number, latin, cyrillic): the forms of one line of
    the dictionary share its number."""
    path = lambda name, ext: os.path.join(directory, name + ext)
    latin_affixes = load_affixes(path(LATIN, ".aff"))
    cyrillic_affixes = load_affixes(path(CYRILLIC, ".aff"))
    latin_words = load_words(path(LATIN, ".dic"))
    cyrillic_words = load_words(path(CYRILLIC, ".dic"))
    if len(latin_words) != len(cyrillic_words):
        raise ValueError("the two dictionaries have different line counts")
    for line, ((lw, lf), (cw, cf)) in enumerate(zip(latin_words, cyrillic_words)):
        if lf != cf:
            continue
        latin = expand(lw, lf, latin_affixes)
        cyrillic = expand(cw, cf, cyrillic_affixes)
        if len(latin) == len(cyrillic):
            for pair in zip(latin, cyrillic):
                yield (line, *pair)


def tokens(latin):
    """The default tokenization: [(latin piece, Cyrillic piece)], a digraph
    one token, any other character its own (copied when not a letter)."""
    out = []
    i = 0
    while i < len(latin):
        pair = latin[i:i + 2]
        if pair in DIGRAPHS:
            out.append((pair, DIGRAPHS[pair]))
            i += 2
        else:
            out.append((latin[i], LETTERS.get(latin[i], latin[i])))
            i += 1
    return out


def transliterate(latin):
    return "".join(c for _, c in tokens(latin))


def split_positions(latin, cyrillic):
    """The positions in `latin` of the digraphs that `cyrillic` writes as two
    letters, when that is its only difference from transliterate(latin);
    None when it differs otherwise."""
    splits = []
    i = j = 0
    for piece, joined in tokens(latin):
        if cyrillic.startswith(joined, j):
            j += len(joined)
        elif len(piece) == 2 and cyrillic.startswith(LETTERS[piece[0]] + LETTERS[piece[1]], j):
            splits.append(i)
            j += 2
        else:
            return None
        i += len(piece)
    return splits if j == len(cyrillic) else None
