#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How often kirilex -po turns one script's catalogue into the other's.

Usage: catalogue_figures.py KIRILEX [--markdown]

For every gettext catalogue installed in both /usr/share/locale/sr
(Cyrillic) and sr@latin (extracted with msgunfmt):
  - `kirilex -po` of the sr@latin catalogue against the sr catalogue:
    the share of messages (by context, message id and plural form) whose
    translation it gives exactly;
  - `kirilex -po -latin` of the sr catalogue against recode-sr-latin, the
    gettext tools' own filter, on the same catalogue.
Every catalogue kirilex writes must also pass `msgfmt -c` where the one it
read does. Exit status 0
when the shares reach at least 92 % and 100 %, 1 when not, 77 when the tools
or the catalogues are missing. --markdown prints the table that
docs/catalogues.md carries.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata

from latin_quality import LOCALE, po_messages

AIMS = {"latin to cyrillic": 92.0, "cyrillic to latin": 100.0}


def skip(reason):
    print("catalogue_figures: skipped: " + reason)
    sys.exit(77)


def run(command, text):
    return subprocess.run(command, input=text.encode("utf-8"), capture_output=True,
                          check=True).stdout.decode("utf-8", "replace")


def unformatted(mo_path):
    return subprocess.run(["msgunfmt", "--no-wrap", mo_path], capture_output=True,
                          check=True).stdout.decode("utf-8", "replace")


def passes_msgfmt(po_text):
    with tempfile.NamedTemporaryFile("w", suffix=".po", encoding="utf-8") as f:
        f.write(po_text)
        f.flush()
        return subprocess.run(["msgfmt", "-c", "-o", os.devnull, f.name],
                              capture_output=True).returncode == 0


def same(a, b):
    return unicodedata.normalize("NFC", a) == unicodedata.normalize("NFC", b)


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--markdown"):
        sys.exit("usage: catalogue_figures.py KIRILEX [--markdown]")
    kirilex, markdown = sys.argv[1], len(sys.argv) == 3
    for tool in ("msgunfmt", "msgfmt", "recode-sr-latin"):
        if not shutil.which(tool):
            skip(tool + " is missing")
    names = [os.path.basename(p) for p in sorted(glob.glob(LOCALE + "/sr/LC_MESSAGES/*.mo"))
             if os.path.exists(LOCALE + "/sr@latin/LC_MESSAGES/" + os.path.basename(p))]
    if not names:
        skip("no catalogue is installed in both sr and sr@latin")
    counts = {direction: [0, 0] for direction in AIMS}
    failed_msgfmt = []
    for name in names:
        cyr_po = unformatted(LOCALE + "/sr/LC_MESSAGES/" + name)
        lat_po = unformatted(LOCALE + "/sr@latin/LC_MESSAGES/" + name)
        to_cyr = run([kirilex, "-po", "-nosig"], lat_po)
        to_lat = run([kirilex, "-po", "-latin", "-nosig"], cyr_po)
        for direction, read, written in (("latin to cyrillic", lat_po, to_cyr),
                                         ("cyrillic to latin", cyr_po, to_lat)):
            if not passes_msgfmt(written) and passes_msgfmt(read):
                failed_msgfmt.append("%s (%s)" % (name, direction))
        cyr, lat = po_messages(cyr_po), po_messages(lat_po)
        got_cyr = po_messages(to_cyr)
        keys = cyr.keys() & lat.keys()
        counts["latin to cyrillic"][0] += len(keys)
        counts["latin to cyrillic"][1] += sum(same(got_cyr.get(k, ""), cyr[k]) for k in keys)
        got_lat, recoded = po_messages(to_lat), po_messages(run(["recode-sr-latin"], cyr_po))
        counts["cyrillic to latin"][0] += len(recoded)
        counts["cyrillic to latin"][1] += sum(same(got_lat.get(k, ""), v)
                                              for k, v in recoded.items())
    rows = [("sr@latin catalogue, `kirilex -po`", "the sr catalogue", "latin to cyrillic"),
            ("sr catalogue, `kirilex -po -latin`", "recode-sr-latin of it", "cyrillic to latin")]
    if markdown:
        print("| input | against | messages | exactly equal | share | aim |")
        print("|---|---|---:|---:|---:|---:|")
    ok = not failed_msgfmt
    for source, against, direction in rows:
        total, exact = counts[direction]
        share = 100.0 * exact / total if total else 100.0
        ok = ok and share >= AIMS[direction]
        if markdown:
            print("| %s | %s | %d | %d | %.2f%% | %.0f%% |" % (source, against, total, exact,
                                                             share, AIMS[direction]))
        else:
            print("%s against %s: %d of %d (%.2f%%, aim %.0f%%)" % (source, against, exact,
                                                                 total, share, AIMS[direction]))
    if not markdown:
        print("%d catalogues in both scripts" % len(names))
    for failure in failed_msgfmt:
        print("catalogue_figures: msgfmt -c refuses what kirilex wrote of " + failure)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
