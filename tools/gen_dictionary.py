#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates the dictionary of kirilex -dict: the word beginnings whose nj, lj
or dž are two letters in Cyrillic (transliterator/dictionary.txt), and the rule
family made from that list (transliterator/rules_dictionary.h).

The words come from Debian's hunspell-sr (installed with apt-get when missing):
every form of the Latin and the Cyrillic dictionary (tools/hunspell_forms.py)
whose Cyrillic differs from the letter-by-letter transliteration only in
digraphs written as two letters. A split is taken only where more than one
line of the dictionary spells it so (a line and its forms: injekcija,
injekcijski, injekcioni), or where the machine's Cyrillic texts do
(tools/serbian_texts.py: the catalogues and manual pages); the others look
like typing errors of the word list (ponjedeljak) and are dropped, and the
script says which. Each form kept, and its small, capitalised and upper-case
spelling, gets the shortest beginning that

  - reaches past the second letter of its last split digraph,
  - ends between two letters (not inside a digraph), and
  - is written the same way in every form of the dictionary that begins
    with it (in any of the three spellings): the same letters up to the
    split, and the split itself;

else the whole form, which must then end the word. The rules match only
where a word starts (\\< in the engine's notation), so a beginning says
nothing of the words it stands inside (Kašenjenje holds šen/jen), and a word
made with a prefix (nadživeti, mikroinjekcija) has a beginning of its own,
from the dictionary's forms. A rule writes the Cyrillic up to the first
letter of its last split digraph and gives the rest back as trailing
context, so that the letter rules convert it as before. Beginnings that a
shorter one with the same split already decides are dropped. Before
anything is written, the whole list is run, as the rules run, over every
form of the dictionary in the three spellings: a form that would come out
other than its Cyrillic (or, for the forms without a split, other than
without the list) stops the script.

Usage:
  gen_dictionary.py                 writes both files in the source tree
  gen_dictionary.py --check         exits 1 if either file differs from what
                                    would be written, 77 without the package;
                                    the splits that the machine's texts kept
                                    are taken from the list, so that the
                                    check does not depend on which
                                    catalogues a machine has
Standard library only.
"""

import bisect
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hunspell_forms as hf  # noqa: E402
import serbian_texts  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = "transliterator/dictionary.txt"
KEPT_BY_TEXTS = "# Splits kept by the machine's Serbian texts:"
# How many lines a prefix must make from other lines' words.
LEAST_PREFIXED = 100
RULES = "transliterator/rules_dictionary.h"

SPELLINGS = (
    (str.lower, str.lower),
    (lambda s: s[:1].upper() + s[1:].lower(), lambda s: s[:1].upper() + s[1:].lower()),
    (str.upper, str.upper),
)


def has_pair(s):
    low = s.lower()
    return "nj" in low or "lj" in low or "dž" in low


def aligned(latin, cyrillic):
    """{latin offset: cyrillic offset} at every place between two tokens, a
    split digraph two tokens; None when the two differ otherwise."""
    if hf.split_positions(latin, cyrillic) is None:
        return None
    places = {0: 0}
    i = j = 0
    for piece, joined in hf.tokens(latin):
        if cyrillic.startswith(joined, j):
            j += len(joined)
        else:
            places[i + 1] = j + 1
            j += 2
        i += len(piece)
        places[i] = j
    return places


def preferred(pairs, wanted=lambda latin: True):
    """Latin form -> its Cyrillic form for -dict: the one with split digraphs
    where the dictionary lists the form with them (it may also list the same
    form with them joined: konjugacija, коњугација and конјугација), else the
    transliteration without the list (also where it lists two different
    splits, or differences other than splits)."""
    split = {}
    latin_forms = set()
    for latin, cyrillic in pairs:
        if not wanted(latin):
            continue
        latin_forms.add(latin)
        if hf.split_positions(latin, cyrillic):
            split.setdefault(latin, set()).add(cyrillic)
    out = {latin: hf.transliterate(latin) for latin in latin_forms}
    for latin, forms in split.items():
        if len(forms) == 1:
            out[latin] = forms.pop()
    return out


def cut_of(latin, cyrillic):
    """Where a split form is cut: after the first letter of its last split
    digraph."""
    return hf.split_positions(latin, cyrillic)[-1] + 1


def stem_of(latin, cyrillic):
    """The small letters of a split form up to the second letter of its last
    split digraph, Latin and Cyrillic: what a split is known by."""
    cut = cut_of(latin, cyrillic)
    places = aligned(latin, cyrillic)
    return latin[:cut + 1].lower(), cyrillic[:places[cut] + 1].lower()


def supported_stems(lines, kept_by_texts):
    """The stems whose split more than one line of the dictionary spells so,
    and `kept_by_texts` (a function of the Cyrillic stems of the others that
    returns those the machine's texts spell so); and the others."""
    listed = preferred(((latin, cyrillic) for _, latin, cyrillic in lines), has_pair)
    lines_of = {}
    cyrillic_of = {}
    for line, latin, _ in lines:
        cyrillic = listed.get(latin)
        if cyrillic is None or cyrillic == hf.transliterate(latin):
            continue
        stem, cyrillic_stem = stem_of(latin, cyrillic)
        lines_of.setdefault(stem, set()).add(line)
        cyrillic_of[stem] = cyrillic_stem
    kept = {stem for stem, found in lines_of.items() if len(found) > 1}
    alone = {stem: cyrillic_of[stem] for stem in lines_of if stem not in kept}
    by_texts = kept_by_texts(alone)
    kept |= by_texts
    # A word made with a prefix from a word whose split is kept
    # (neinjekcioni, hiperkonjugacija) keeps the split.
    prefixes = word_prefixes(lines)
    compounds = {stem for stem in alone if stem not in by_texts and any(
        stem[:k] in prefixes and stem[k:] in kept for k in range(1, len(stem) - 1))}
    kept |= compounds
    dropped = {stem for stem in alone if stem not in kept}
    return kept, by_texts, dropped


def word_prefixes(lines):
    """The beginnings that make words of the dictionary from other words of
    it (ne, pod, mikro): the pieces of two to six letters that stand before
    another line's word, of at least three letters, in at least
    LEAST_PREFIXED lines."""
    words = {latin.lower() for line, latin, _ in first_forms(lines)}
    counts = {}
    for w in words:
        for k in range(2, 7):
            if len(w) - k >= 3 and w[k:] in words:
                counts[w[:k]] = counts.get(w[:k], 0) + 1
    return {p for p, n in counts.items() if n >= LEAST_PREFIXED}


def first_forms(lines):
    """The word of each line (its first form)."""
    last = None
    for line, latin, cyrillic in lines:
        if line != last:
            yield line, latin, cyrillic
            last = line


def texts_that_spell(alone):
    """The stems among `alone` (stem: Cyrillic stem) that start a word of the
    machine's Cyrillic texts."""
    words = sorted(w.lower() for w in serbian_texts.cyrillic_words())
    found = set()
    for stem, cyrillic in alone.items():
        at = bisect.bisect_left(words, cyrillic)
        if at < len(words) and words[at].startswith(cyrillic):
            found.add(stem)
    return found


def targets(lines, kept_by_texts):
    """Latin string -> the Cyrillic that -dict must write for it, for the
    forms that hold nj, lj or dž in the dictionary's own spelling and in the
    three spellings; the strings among them with a split digraph; and the
    stems kept by the machine's texts and those dropped. The dictionary's
    own spelling wins; a string that two spellings write differently keeps
    the transliteration without the list, and so does a split that looks
    like a typing error."""
    kept, by_texts, dropped = supported_stems(lines, kept_by_texts)
    listed = preferred(((latin, cyrillic) for _, latin, cyrillic in lines), has_pair)
    for latin, cyrillic in listed.items():
        if cyrillic != hf.transliterate(latin) and stem_of(latin, cyrillic)[0] not in kept:
            listed[latin] = hf.transliterate(latin)
    table = dict(listed)
    for latin, cyrillic in listed.items():
        for to_latin, to_cyrillic in SPELLINGS:
            s, c = to_latin(latin), to_cyrillic(cyrillic)
            if s in listed or hf.split_positions(s, c) is None:
                continue
            if table.setdefault(s, c) != c:
                table[s] = hf.transliterate(s)
    split = {s for s, c in table.items() if c != hf.transliterate(s)}
    return table, split, by_texts, dropped


class Index:
    """The target strings in order, to find those that begin with a text."""

    def __init__(self, table):
        self.strings = sorted(table)
        self.table = table
        self.places = {}

    def beginning_with(self, text):
        if text.endswith("\n"):
            whole = text[:-1]
            return [whole] if whole in self.table else []
        found = []
        at = bisect.bisect_left(self.strings, text)
        while at < len(self.strings) and self.strings[at].startswith(text):
            found.append(self.strings[at])
            at += 1
        return found

    def places_of(self, s):
        if s not in self.places:
            self.places[s] = aligned(s, self.table[s])
        return self.places[s]


def choose(table, split):
    """The beginnings of the list: {beginning: (cut, Cyrillic of the part
    before the cut)}, a beginning that must end a word ending in a line
    feed. Each matches only where a word starts."""
    index = Index(table)

    def conflicts(p, cut, written):
        """The strings that begin with p and whose text up to its cut is
        written otherwise."""
        found = []
        for s in index.beginning_with(p):
            places = index.places_of(s)
            if cut not in places or table[s][:places[cut]] != written:
                found.append(s)
        return found

    chosen = {}
    for s in sorted(split):
        places = index.places_of(s)
        cut = cut_of(s, table[s])
        written = table[s][:places[cut]]
        for k in range(cut + 1, len(s) + 1):
            if k in places and not conflicts(s[:k], cut, written):
                chosen[s[:k]] = (cut, written)
                break
        else:
            chosen[s + "\n"] = (cut, written)  # the whole word
    # A beginning that a shorter one with the same cut already makes up for.
    for p in sorted(chosen, key=lambda p: (-len(p), p)):
        kept = chosen.pop(p)
        if any(run(chosen, s) != table[s] for s in index.beginning_with(p)):
            chosen[p] = kept
    return chosen, index


def run(beginnings, s):
    """What the rules write for the word s: the longest beginning at its
    start, else the letter rules; after it, the letter rules."""
    lengths = sorted({len(p) for p in beginnings}, reverse=True)
    s += "\n"
    out = []
    i = 0
    for k in lengths:
        hit = beginnings.get(s[:k])
        if hit:
            out.append(hit[1])
            i = hit[0]
            break
    while i < len(s):
        pair = s[i:i + 2]
        if pair in hf.DIGRAPHS:
            out.append(hf.DIGRAPHS[pair])
            i += 2
        else:
            out.append(hf.LETTERS.get(s[i], s[i]))
            i += 1
    return "".join(out)[:-1]


def list_text(chosen, by_texts):
    lines = [
        "# SPDX-License-Identifier: MIT",
        "# The dictionary of kirilex -dict, generated by tools/gen_dictionary.py from",
        "# hunspell-sr: word beginnings whose nj, lj or dž are two letters in Cyrillic,",
        "# each matched only where a word starts. A line: the beginning, a slash",
        "# before the second letter of the last such pair, $ where it must end the",
        "# word; a tab; the Cyrillic of the letters before the slash.",
        " ".join([KEPT_BY_TEXTS] + sorted(by_texts)),
    ]
    for p in sorted(chosen, key=lambda p: (p.lower(), p)):
        cut, written = chosen[p]
        lines.append(f"{p[:cut]}/{p[cut:]}\t{written}".replace("\n", "$"))
    return "\n".join(lines) + "\n"


def read_list(text):
    """{beginning: (cut, written)} back from the list."""
    out = {}
    for line in text.splitlines():
        if not line or line.startswith("#"):
            continue
        pattern, written = line.replace("$", "\n").split("\t")
        out[pattern.replace("/", "")] = (pattern.index("/"), written)
    return out


def read_kept_by_texts(text):
    """The stems that the list says the machine's texts kept."""
    for line in text.splitlines():
        if line.startswith(KEPT_BY_TEXTS):
            return set(line[len(KEPT_BY_TEXTS):].split())
    return set()


def rules_text(chosen):
    lines = [
        "// SPDX-License-Identifier: MIT",
        "// The dictionary rules of kirilex -dict, generated by tools/gen_dictionary.py",
        "// from transliterator/dictionary.txt (do not edit): a word beginning whose nj,",
        "// lj or dž are two letters, only where a word starts, writes its Cyrillic up",
        "// to the first letter of the last such pair and gives the rest back, as",
        "// trailing context, to the letter rules. A beginning that must end the word",
        "// is followed by a byte that is no ASCII letter and no part of a longer UTF-8",
        "// character. Numbered when the dictionary's rule set is put together.",
        "#pragma once",
        "",
        "#include <array>",
        "",
        '#include "core/rule.h"',
        '#include "transliterator/conditions.h"',
        "",
        "namespace kirilex {",
        "",
        "inline constexpr lex::Conditions kDictionaryConditions{HTML_TEXT, QUOTED_VALUE, BARE_VALUE,",
        "                                                       PLAIN_TEXT};",
        "",
        "// clang-format off",
        f"inline constexpr std::array<lex::Rule, {len(chosen)}> kDictionaryRules = {{{{",
    ]
    for p in sorted(chosen, key=lambda p: (p.lower(), p)):
        cut, written = chosen[p]
        pattern = f"\\<{p[:cut]}/{p[cut:]}".replace("\n", "[^A-Za-z\\x80-\\xFF]")
        lines.append(f'  {{0, kDictionaryConditions, R"({pattern})", {{lex::write("{written}")}}}},')
    lines += ["}};", "// clang-format on", "", "}  // namespace kirilex", ""]
    return "\n".join(lines)


def generate(kept_by_texts):
    lines = list(hf.parallel_lines())
    table, split, by_texts, dropped = targets(lines, kept_by_texts)
    chosen, index = choose(table, split)
    # Only the strings that begin with a beginning can be written otherwise.
    reached = {s for p in chosen for s in index.beginning_with(p)}
    wrong = [s for s in reached | split if run(chosen, s) != table[s]]
    if wrong:
        raise SystemExit("gen_dictionary: the list writes these forms wrongly: " + ", ".join(sorted(wrong)[:20]))
    return chosen, table, by_texts, dropped


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        raise SystemExit(__doc__)
    if not hf.installed():
        if check:
            print("gen_dictionary: hunspell-sr is not installed")
            return 77
        subprocess.run(["apt-get", "install", "-y", "hunspell-sr"], check=True)
    if check:
        with open(os.path.join(ROOT, LIST), encoding="utf-8") as f:
            recorded = read_kept_by_texts(f.read())
        kept_by_texts = lambda alone: recorded & set(alone)
    else:
        kept_by_texts = texts_that_spell
    chosen, table, by_texts, dropped = generate(kept_by_texts)
    text = list_text(chosen, by_texts)
    files = {LIST: text, RULES: rules_text(read_list(text))}
    status = 0
    for name, text in files.items():
        path = os.path.join(ROOT, name)
        if check:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    print(f"gen_dictionary: {name} differs from what the dictionary gives")
                    status = 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    splits = sum(1 for s in table if table[s] != hf.transliterate(s))
    print(f"gen_dictionary: {len(chosen)} beginnings decide {splits} forms")
    if by_texts:
        print(f"gen_dictionary: one line of the word list, and the machine's texts, split {' '.join(sorted(by_texts))}")
    if dropped:
        print(f"gen_dictionary: dropped as typing errors (one line of the word list splits them, "
              f"no other source): {' '.join(sorted(dropped))}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
