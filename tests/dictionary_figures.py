#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The figures of kirilex -dict, in text mode, one word a line:

  - over every word form of the Serbian hunspell dictionaries
    (tools/hunspell_forms.py): each Latin form whose split digraphs the
    dictionary keeps (tools/gen_dictionary.py) comes out as its Cyrillic
    form, and every other form as without -dict (a change is a false split);
  - over the words of the machine's Latin catalogues (tools/serbian_texts.py),
    text the dictionary was not made from: every word that -dict writes
    otherwise than without it must be a word of the Cyrillic catalogues,
    manual pages or dictionary, else it is a false split.

Prints the figures (docs/dictionary.md quotes them); fails on a split form
written otherwise or on any false split; exits 77 without hunspell-sr. The
real text is left out, with its reason, where the machine has no Serbian
catalogues.

Usage: dictionary_figures.py KIRILEX SOURCE_DIR
"""

import os
import subprocess
import sys


def main(program, source):
    sys.path.insert(0, os.path.join(source, "tools"))
    import gen_dictionary
    import hunspell_forms as hf
    import serbian_texts

    if not hf.installed():
        print("hunspell-sr is not installed")
        return 77
    lines = list(hf.parallel_lines())
    with open(os.path.join(source, gen_dictionary.LIST), encoding="utf-8") as f:
        recorded = gen_dictionary.read_kept_by_texts(f.read())
    table, _, _, dropped = gen_dictionary.targets(lines, lambda alone: recorded & set(alone))
    forms = sorted({latin for _, latin, _ in lines})

    def run(words, *options):
        data = ("\n".join(words) + "\n").encode()
        out = subprocess.run([program, "-text", "-nosig", *options], input=data,
                             capture_output=True, check=True).stdout.decode().split("\n")[:-1]
        assert len(out) == len(words)
        return out

    failed = False
    plain, with_dict = run(forms), run(forms, "-dict")
    right, missed, changed = 0, [], []
    split = 0
    for latin, before, after in zip(forms, plain, with_dict):
        wanted = table.get(latin)
        if wanted is not None and wanted != hf.transliterate(latin):
            split += 1
            if after == wanted:
                right += 1
            else:
                missed.append(f"{latin}: {after}, not {wanted}")
        elif after != before:
            changed.append(f"{latin}: {after}, not {before}")
    print(f"word list: {len(forms)} Latin forms of {len(lines)} form pairs; {split} with split "
          f"digraphs: {right} right, {len(missed)} otherwise; {len(changed)} false splits; "
          f"{len(dropped)} splits dropped as typing errors ({' '.join(sorted(dropped))})")
    for line in (missed + changed)[:30]:
        print("  " + line)
    failed |= bool(missed or changed)

    if not serbian_texts.catalogue_files(serbian_texts.LATIN_LOCALES):
        print("real text: left out, the machine has no Latin Serbian catalogues")
    else:
        words = sorted(serbian_texts.latin_words())
        truth = serbian_texts.cyrillic_words() | {c for _, _, c in lines}
        plain, with_dict = run(words), run(words, "-dict")
        differ = [(w, b, a) for w, b, a in zip(words, plain, with_dict) if a != b]
        false = [f"{w}: {a}, not {b}" for w, b, a in differ if a not in truth]
        print(f"real text: {len(words)} distinct words of the Latin catalogues; "
              f"{len(differ) - len(false)} split as the Cyrillic texts write them, "
              f"{len(false)} false splits")
        for line in false[:30]:
            print("  " + line)
        failed |= bool(false)
    print(f"{0 if failed else 1} passed, {1 if failed else 0} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
