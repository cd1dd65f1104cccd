#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How often kirilex -latin writes exactly the Latin that people wrote.

Usage: latin_quality.py KIRILEX [--markdown]

The pairs are the installed gettext catalogues that have both an sr
(Cyrillic) and an sr@latin translation, paired by context, message id and
plural form (extracted with msgunfmt), and the two hunspell-sr word lists,
paired by line. Each Cyrillic side goes through `kirilex -latin -text
-nosig`, `uconv -x Serbian-Latin/BGN` and python3-transliterate (reversed);
an exact Latin result counts (in normal form C: uconv writes
the letters with diacritics decomposed). kirilex must have at least as many as each of
the others on both sets of pairs: exit status 0 when it has, 1 when not, 77
when the tools or the data are missing. --markdown prints the table that
docs/latin-quality.md carries.
"""

import glob
import os
import shutil
import subprocess
import sys
import unicodedata

LOCALE = "/usr/share/locale"
HUNSPELL = "/usr/share/hunspell"
PYTHON = "/usr/bin/python3"  # Debian's Python, where transliterate lives
TRANSLIT = ("from transliterate import translit; import sys; "
            "sys.stdout.write(translit(sys.stdin.read(), 'sr', reversed=True))")
SEP = "\x00"  # no message and no word holds it


def skip(reason):
    print("latin_quality: skipped: " + reason)
    sys.exit(77)


def unquote(text):
    """The value of one PO string literal."""
    out, i = [], 1
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a",
               "b": "\b", "f": "\f", "v": "\v"}
    while i < len(text) - 1:
        c = text[i]
        if c == "\\":
            out.append(escapes.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def messages(mo_path):
    """{(context, id, plural form): translation} of one catalogue."""
    return po_messages(subprocess.run(["msgunfmt", "--no-wrap", mo_path], capture_output=True,
                                      check=True).stdout.decode("utf-8", "replace"))


def po_messages(po):
    """{(context, id, plural form): translation} of a catalogue's text."""
    entries, entry, field = {}, {}, None

    def flush():
        if "msgid" in entry:
            for key, value in entry.items():
                if key.startswith("msgstr") and value:
                    form = key[7:-1] if key != "msgstr" else "0"
                    entries[(entry.get("msgctxt"), entry["msgid"], form)] = value
        entry.clear()

    for line in po.splitlines():
        if line.startswith("#") or not line.strip():
            continue
        if line.startswith('"'):
            entry[field] += unquote(line)
            continue
        field, _, literal = line.partition(" ")
        if field in ("msgctxt", "msgid") and (field in entry or "msgid" in entry):
            flush()
        entry[field] = unquote(literal)
    flush()
    return {k: v for k, v in entries.items() if k[1]}  # not the header


def catalogue_pairs():
    pairs = []
    for cyr_path in sorted(glob.glob(LOCALE + "/sr/LC_MESSAGES/*.mo")):
        lat_path = LOCALE + "/sr@latin/LC_MESSAGES/" + os.path.basename(cyr_path)
        if not os.path.exists(lat_path):
            continue
        cyr, lat = messages(cyr_path), messages(lat_path)
        pairs += [(cyr[k], lat[k]) for k in sorted(cyr.keys() & lat.keys(), key=repr)]
    return pairs


def dictionary_pairs():
    words = []
    for name in ("sr_RS.dic", "sr_Latn_RS.dic"):
        with open(os.path.join(HUNSPELL, name), encoding="utf-8") as f:
            words.append([line.rstrip("\n").split("/")[0] for line in f][1:])
    if len(words[0]) != len(words[1]):
        skip("the two hunspell-sr word lists are not of one length")
    return [(c, l) for c, l in zip(*words) if c and l]


def run(command, texts):
    joined = SEP.join(texts)
    out = subprocess.run(command, input=joined.encode("utf-8"), capture_output=True,
                         check=True).stdout.decode("utf-8", "replace")
    results = out.split(SEP)
    if len(results) != len(texts):
        sys.exit("latin_quality: %s changed the number of texts" % command[0])
    return results


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--markdown"):
        sys.exit("usage: latin_quality.py KIRILEX [--markdown]")
    kirilex, markdown = sys.argv[1], len(sys.argv) == 3
    for tool in ("msgunfmt", "uconv"):
        if not shutil.which(tool):
            skip(tool + " is missing")
    if subprocess.run([PYTHON, "-c", "import transliterate"], capture_output=True).returncode:
        skip("python3-transliterate is missing")
    if not all(os.path.exists(os.path.join(HUNSPELL, n)) for n in ("sr_RS.dic", "sr_Latn_RS.dic")):
        skip("hunspell-sr is missing")
    programs = [
        ("kirilex -latin -text", [kirilex, "-latin", "-text", "-nosig"]),
        ("uconv -x Serbian-Latin/BGN", ["uconv", "-x", "Serbian-Latin/BGN"]),
        ("python3-transliterate (reversed)", [PYTHON, "-c", TRANSLIT]),
    ]
    sets = [("gettext catalogues, sr and sr@latin", catalogue_pairs()),
            ("hunspell-sr word lists", dictionary_pairs())]
    if not sets[0][1]:
        skip("no catalogue is installed in both sr and sr@latin")
    ok = True
    rows = []
    for set_name, pairs in sets:
        cyrillic = [c for c, _ in pairs]
        scores = []
        for name, command in programs:
            exact = sum(unicodedata.normalize("NFC", got) == unicodedata.normalize("NFC", lat)
                        for got, (_, lat) in zip(run(command, cyrillic), pairs))
            scores.append(exact)
            rows.append((set_name, len(pairs), name, exact))
        ok = ok and all(scores[0] >= s for s in scores[1:])
    if markdown:
        print("| pairs | count | program | exactly the Latin | share |")
        print("|---|---:|---|---:|---:|")
        for set_name, count, name, exact in rows:
            print("| %s | %d | %s | %d | %.2f%% |" % (set_name, count, name, exact,
                                                     100.0 * exact / count))
    else:
        for set_name, count, name, exact in rows:
            print("%s: %s: %d of %d" % (set_name, name, exact, count))
    if not ok:
        print("latin_quality: kirilex -latin has fewer exact results than a peer")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
