#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""kirilex -dict over every word form of the Serbian hunspell dictionaries
(tools/hunspell_forms.py), one form a line, in text mode: each Latin form
whose Cyrillic form differs from the letter-by-letter transliteration only in
split digraphs comes out as that Cyrillic form, and every other form comes
out as without -dict. Prints the figures; exits 77 without hunspell-sr.

Usage: dictionary_figures.py KIRILEX SOURCE_DIR
"""

import os
import subprocess
import sys


def main(program, source):
    sys.path.insert(0, os.path.join(source, "tools"))
    import gen_dictionary
    import hunspell_forms as hf

    if not hf.installed():
        print("hunspell-sr is not installed")
        return 77
    pairs = list(hf.parallel_forms())
    forms = sorted({latin for latin, _ in pairs})
    split = {latin: cyrillic
             for latin, cyrillic in gen_dictionary.preferred(pairs, gen_dictionary.has_pair).items()
             if cyrillic != hf.transliterate(latin)}
    data = ("\n".join(forms) + "\n").encode()
    run = lambda *options: subprocess.run(
        [program, "-text", "-nosig", *options], input=data, capture_output=True,
        check=True).stdout.decode().split("\n")[:-1]
    plain, with_dict = run(), run("-dict")
    assert len(plain) == len(with_dict) == len(forms)
    fixed, missed, changed = 0, [], []
    for latin, before, after in zip(forms, plain, with_dict):
        if latin in split:
            if after == split[latin]:
                fixed += 1
            else:
                missed.append(f"{latin}: {after}, not {split[latin]}")
        elif after != before:
            changed.append(f"{latin}: {after}, not {before}")
    print(f"{len(pairs)} form pairs, {len(forms)} Latin forms; {len(split)} with split "
          f"digraphs: {fixed} as in the Cyrillic dictionary, {len(missed)} otherwise; "
          f"{len(changed)} other forms changed by -dict")
    for line in (missed + changed)[:30]:
        print("  " + line)
    ok = not missed and not changed
    print(f"{1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
