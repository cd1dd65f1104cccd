#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates the dictionary of kirilex -dict: the word beginnings whose nj, lj
or dž are two letters in Cyrillic (transliterator/dictionary.txt), and the rule
family made from that list (transliterator/rules_dictionary.h).

The words come from Debian's hunspell-sr (installed with apt-get when missing):
every form of the Latin and the Cyrillic dictionary (tools/hunspell_forms.py)
whose Cyrillic differs from the letter-by-letter transliteration only in
digraphs written as two letters. Each such form, and its small, capitalised
and upper-case spelling, gets the shortest beginning that

  - reaches past the second letter of its last split digraph,
  - ends between two letters (not inside a digraph), and
  - is written the same way wherever it starts a letter in any form of the
    dictionary (in any of the three spellings): the same letters up to the
    split, and the split itself.

The rules match the beginning wherever a letter starts, as every rule of the
transliterator does, so a beginning must hold inside longer words too
(mikroinjekcija). A rule writes the Cyrillic up to the first letter of its
last split digraph and gives the rest back as trailing context, so that the
letter rules convert it as before. Beginnings that a shorter beginning with the
same split already decides are dropped. Before anything is written, the whole
list is run, as the rules run, over every form of the dictionary in the three
spellings: a form that would come out other than its Cyrillic (or, for the
forms without a split, other than without the list) stops the script.

Usage:
  gen_dictionary.py                 writes both files in the source tree
  gen_dictionary.py --check         exits 1 if either file differs from what
                                    would be written, 77 without the package
Standard library only.
"""

import bisect
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hunspell_forms as hf  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = "transliterator/dictionary.txt"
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


def targets():
    """Latin string -> the Cyrillic that -dict must write for it, for the
    forms that hold nj, lj or dž in the dictionary's own spelling and in the
    three spellings; and the strings among them with a split digraph. The
    dictionary's own spelling wins; a string that two spellings write
    differently keeps the transliteration without the list."""
    listed = preferred(hf.parallel_forms(), has_pair)
    table = dict(listed)
    for latin, cyrillic in listed.items():
        for to_latin, to_cyrillic in SPELLINGS:
            s, c = to_latin(latin), to_cyrillic(cyrillic)
            if s in listed or hf.split_positions(s, c) is None:
                continue
            if table.setdefault(s, c) != c:
                table[s] = hf.transliterate(s)
    split = {s for s, c in table.items() if c != hf.transliterate(s)}
    return table, split


class Index:
    """Finds where a text starts inside the target strings, each of them
    followed by a line feed (so that a text may end with one: the end of a
    word)."""

    def __init__(self, table):
        self.strings = sorted(table)
        self.table = table
        self.big = "\n".join(self.strings) + "\n"
        self.starts = []
        at = 0
        for s in self.strings:
            self.starts.append(at)
            at += len(s) + 1
        self.places = {}

    def occurrences(self, text):
        at = self.big.find(text)
        while at >= 0:
            k = bisect.bisect_right(self.starts, at) - 1
            yield self.strings[k], at - self.starts[k]
            at = self.big.find(text, at + 1)

    def places_of(self, s):
        if s not in self.places:
            self.places[s] = aligned(s, self.table[s])
        return self.places[s]


def choose(table, split):
    """The beginnings of the list: {beginning: (cut, Cyrillic of the part
    before the cut)}, a beginning that must end a word ending in a line feed;
    and the split forms that none decides."""
    index = Index(table)
    memo = {}

    def conflicts(p, cut, written):
        """Where p starts a token and the text up to its cut is written
        otherwise: [(string, offset)]."""
        key = (p, cut, written)
        if key not in memo:
            found = []
            for s, o in index.occurrences(p):
                places = index.places_of(s)
                if o not in places:
                    continue  # inside a digraph: no token starts there
                if o + cut not in places or table[s][places[o]:places[o + cut]] != written:
                    found.append((s, o))
            memo[key] = found
        return memo[key]

    def shortest(s, cut):
        """The shortest beginning of s with this cut and no conflict, or None."""
        places = index.places_of(s)
        written = table[s][:places[cut]]
        for k in range(cut + 1, len(s) + 1):
            if k in places and not conflicts(s[:k], cut, written):
                return s[:k], (cut, written)
        return None

    def guarded(p, cut, written):
        """p and, in each word that holds it elsewhere, a beginning that
        writes that word's own letters past the place where p starts; None
        where p starts such a word."""
        found = {p: (cut, written)}
        for other, o in conflicts(p, cut, written):
            after = [c for c in sorted(index.places_of(other)) if c > o]
            guard = shortest(other, after[0]) if o > 0 and after else None
            if guard is None:
                return None
            found[guard[0]] = guard[1]
        return found

    chosen = {}
    undecided = []
    for s in sorted(split):
        places = index.places_of(s)
        cut = hf.split_positions(s, table[s])[-1] + 1
        written = table[s][:places[cut]]
        found = shortest(s, cut)
        if found:
            chosen[found[0]] = found[1]
            continue
        # The whole word, else the whole word at the end of a word.
        found = guarded(s, cut, written) or guarded(s + "\n", cut, written)
        if found:
            chosen.update(found)
        else:
            undecided.append(s)
    # A beginning that the others already make up for (a shorter one with
    # the same cut, or one that starts inside it: neinjekcija, injekcija).
    for p in sorted(chosen, key=lambda p: (-len(p), p)):
        kept = chosen.pop(p)
        if any(run(chosen, s) != table[s] for s, _ in index.occurrences(p)):
            chosen[p] = kept
    return chosen, undecided, index


def run(beginnings, s):
    """What the rules write for the word s: at each token the longest
    beginning, else the letter rules."""
    lengths = sorted({len(p) for p in beginnings}, reverse=True)
    s += "\n"
    out = []
    i = 0
    while i < len(s):
        for k in lengths:
            hit = beginnings.get(s[i:i + k])
            if hit:
                out.append(hit[1])
                i += hit[0]
                break
        else:
            pair = s[i:i + 2]
            if pair in hf.DIGRAPHS:
                out.append(hf.DIGRAPHS[pair])
                i += 2
            else:
                out.append(hf.LETTERS.get(s[i], s[i]))
                i += 1
    return "".join(out)[:-1]


def list_text(chosen):
    lines = [
        "# SPDX-License-Identifier: MIT",
        "# The dictionary of kirilex -dict, generated by tools/gen_dictionary.py from",
        "# hunspell-sr: word beginnings whose nj, lj or dž are two letters in Cyrillic,",
        "# A line: the beginning, a slash before the second letter of the last such",
        "# pair, $ where it must end the word; a tab; the Cyrillic of the letters",
        "# before the slash. A line without a split keeps a longer word as it is",
        "# (kanjon: кањон), so that a beginning inside it (anjon) does not start there.",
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


def rules_text(chosen):
    lines = [
        "// SPDX-License-Identifier: MIT",
        "// The dictionary rules of kirilex -dict, generated by tools/gen_dictionary.py",
        "// from transliterator/dictionary.txt (do not edit): a word beginning whose nj,",
        "// lj or dž are two letters writes its Cyrillic up to the first letter of the",
        "// last such pair and gives the rest back, as trailing context, to the letter",
        "// rules. A beginning that must end the word is followed by a byte that is",
        "// no ASCII letter and no part of a longer UTF-8 character. Numbered when",
        "// the dictionary's rule set is put together.",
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
        pattern = f"{p[:cut]}/{p[cut:]}".replace("\n", "[^A-Za-z\\x80-\\xFF]")
        lines.append(f'  {{0, kDictionaryConditions, R"({pattern})", {{lex::write("{written}")}}}},')
    lines += ["}};", "// clang-format on", "", "}  // namespace kirilex", ""]
    return "\n".join(lines)


def generate():
    table, split = targets()
    chosen, undecided, index = choose(table, split)
    # Only the strings that hold a beginning can be written otherwise.
    reached = {s for p in chosen for s, _ in index.occurrences(p)}
    wrong = [s for s in reached | split if run(chosen, s) != table[s] and s not in undecided]
    if wrong:
        raise SystemExit("gen_dictionary: the list writes these forms wrongly: " + ", ".join(sorted(wrong)[:20]))
    return chosen, undecided, table


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        raise SystemExit(__doc__)
    if not hf.installed():
        if check:
            print("gen_dictionary: hunspell-sr is not installed")
            return 77
        subprocess.run(["apt-get", "install", "-y", "hunspell-sr"], check=True)
    chosen, undecided, table = generate()
    text = list_text(chosen)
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
    if undecided:
        print(f"gen_dictionary: no beginning decides {' '.join(undecided)}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
