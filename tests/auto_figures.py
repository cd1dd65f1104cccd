#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How often recodex -auto gets a page right, next to what uchardet and
enca -L croatian name for the same files (docs/auto-detection.md).

The pages are made of real text on this machine: the translations of the
gettext catalogues in /usr/share/locale and the manual pages in
/usr/share/man, in Serbian (Cyrillic and Latin), Croatian and Slovenian, and
Russian for the Russian tables. Each text is cut into pieces of about 200,
1024 and 10240 characters, wrapped in HTML, and written in every table
whose letters it fits (characters other than letters that a table lacks
become '?'), and in UTF-8; a piece without a letter above 0x7F, which
every table reads alike, is left out. Of every three pages one declares no charset,
one the right one and one a wrong one (the confusion of real sites: code
page 1250 declared ISO 8859-2 and the other way round, 1251 declared
KOI8-R, UTF-8 declared 1250 or 1251).

-auto is right when its output is byte for byte the output of the page's
own option. A detector is right when the table it names reads every byte
of the page as the page's own table does.

Usage: auto_figures.py RECODEX [--table]
  Checks the figures against their thresholds: all but one in two hundred
  of the pages of 1 KiB or more right, nine in ten of 200 characters, and
  -auto ahead of each detector that is installed at every size; exits 77 (skipped) without text in each
  of the languages. --table prints the markdown tables of the document.
"""

import concurrent.futures
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import gen_code_pages  # noqa: E402

SIZES = (200, 1024, 10240)
PIECES = 8  # pieces of each language and size

# (language, locale folders, manual folders, script)
LANGUAGES = [
    ("Serbian, Cyrillic", ["sr"], ["sr"], "cyrillic"),
    ("Serbian, Latin", ["sr@latin"], [], "latin"),
    ("Croatian", ["hr"], ["hr"], "latin"),
    ("Slovenian", ["sl"], ["sl"], "latin"),
    ("Russian", ["ru"], [], "cyrillic"),
]

# The tables by recodex option, with their codec and the charset a page
# names them by.
TABLES = {}
for _name, _codec, _family, _ in gen_code_pages.TABLES:
    if _codec is None:
        continue
    _option = next(o for o, t, _ in gen_code_pages.ENCODINGS if t == _name)
    TABLES[_option] = _codec
CHARSET = {
    "-cp850": "ibm850", "-cp852": "ibm852", "-cp855": "ibm855", "-cp866": "ibm866",
    "-cp1250": "windows-1250", "-cp1251": "windows-1251", "-cp1252": "windows-1252",
    "-koi8-r": "koi8-r", "-utf8": "utf-8",
}
WRONG = {"-cp1250": "iso-8859-2", "-iso8859-2": "windows-1250", "-cp1251": "koi8-r",
         "-koi8-r": "windows-1251", "-iso8859-5": "windows-1251", "-cp866": "windows-1251"}


def charset_of(option):
    if option in CHARSET:
        return CHARSET[option]
    return option[1:].replace("iso8859", "iso-8859").replace("latin9", "iso-8859-15")


def wrong_charset(option, script):
    if option in WRONG:
        return WRONG[option]
    if option == "-utf8":
        return "windows-1251" if script == "cyrillic" else "windows-1250"
    return "windows-1251" if script == "cyrillic" else "iso-8859-2"


def mo_strings(path):
    """The translations of a compiled gettext catalogue."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 28:
        return []
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    count, _, translations = struct.unpack(order + "III", data[8:20])
    texts = []
    for i in range(1, count):  # entry 0 is the catalogue's header
        length, offset = struct.unpack(order + "II", data[translations + 8 * i:translations + 8 * i + 8])
        for text in data[offset:offset + length].split(b"\0"):
            try:
                texts.append(text.decode("utf-8"))
            except UnicodeDecodeError:
                pass
    return texts


def man_strings(path):
    """The running text of a manual page's source, without its requests."""
    with gzip.open(path, "rb") as f:
        source = f.read().decode("utf-8", "replace")
    texts = []
    for line in source.splitlines():
        if line.startswith((".", "'")):
            line = line.split(" ", 1)[1] if line[:3] in (".B ", ".I ") else ""
        line = re.sub(r"\\f[BIRP]|\\\(..|\\[-e&]|\\", "", line)
        if line.strip():
            texts.append(line)
    return texts


def letters(text):
    return sum(1 for c in text if c.isalpha() and ord(c) > 0x7F)


def stream(locales, manuals):
    texts = []
    for locale in locales:
        folder = os.path.join("/usr/share/locale", locale, "LC_MESSAGES")
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                if name.endswith(".mo"):
                    texts += mo_strings(os.path.join(folder, name))
    for manual in manuals:
        for root, _, files in sorted(os.walk(os.path.join("/usr/share/man", manual))):
            for name in sorted(files):
                if name.endswith(".gz"):
                    texts += man_strings(os.path.join(root, name))
    texts = [t.strip() for t in texts if letters(t) >= 2]
    text = " ".join(texts)
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def page(body, charset):
    head = "<html><head>"
    if charset:
        head += '<meta http-equiv="Content-Type" content="text/html; charset=%s">' % charset
    return head + "<title>Stranica</title></head><body><p>" + body + "</p></body></html>\n"


def holds(codec, text):
    try:
        "".join(c for c in text if c.isalpha()).encode(codec)
        return True
    except UnicodeEncodeError:
        return False


def make_pages(directory):
    """(path, language, size, option) of every page, written to `directory`."""
    pages = []
    for language, locales, manuals, script in LANGUAGES:
        text = stream(locales, manuals)
        if len(text) < 2 * SIZES[-1]:
            sys.stdout.write("auto_figures: skipped: too little %s text on this machine\n" % language)
            sys.exit(77)
        for size in SIZES:
            for piece in range(PIECES):
                start = text.find(" ", piece * (len(text) - size) // PIECES) + 1
                body = text[start:start + size - len(page("", "windows-1250"))]
                if letters(body) == 0:
                    continue  # ASCII alone: every table reads it alike
                options = [o for o, codec in TABLES.items() if holds(codec, body)] + ["-utf8"]
                for number, option in enumerate(options):
                    variant = (piece + number) % 3
                    charset = [None, charset_of(option), wrong_charset(option, script)][variant]
                    html = page(body, charset)
                    data = html.encode("utf-8") if option == "-utf8" else \
                        html.encode(TABLES[option], errors="replace")
                    path = os.path.join(directory, "%d-%s-%d-%s.html" % (
                        len(pages), script, size, option[1:]))
                    with open(path, "wb") as f:
                        f.write(data)
                    pages.append((path, language, size, option))
    return pages


def output_of(recodex, option, path):
    return subprocess.run([recodex, option, "-in", path], capture_output=True, check=True).stdout


def auto_right(recodex, item):
    path, _, _, option = item
    return output_of(recodex, "-auto", path) == output_of(recodex, option, path)


def comparable(name):
    key = name.lower().replace("-", "").replace("_", "")
    for prefix in ("windows", "ibm"):
        if key.startswith(prefix):
            key = "cp" + key[len(prefix):]
    return key


def table_of(name):
    """recodex's option for an encoding name a detector gives, or None."""
    key = comparable(name)
    for option, _, _ in gen_code_pages.ENCODINGS:
        if comparable(option[1:]) == key:
            return option
    return None


TABLE_VALUES = gen_code_pages.build_all()


def reads_alike(named, right, data):
    if named is None:
        return False
    if "-utf8" in (named, right):
        return named == right
    first = TABLE_VALUES[next(t for o, t, _ in gen_code_pages.ENCODINGS if o == named)]
    second = TABLE_VALUES[next(t for o, t, _ in gen_code_pages.ENCODINGS if o == right)]
    return all(first[b] == second[b] for b in set(data))


def detector(command, paths):
    """What `command` + paths names for each path ({} when it is missing)."""
    names = {}
    for i in range(0, len(paths), 200):
        try:
            result = subprocess.run(command + paths[i:i + 200], capture_output=True, text=True,
                                    errors="replace")
        except FileNotFoundError:
            return None
        for line in result.stdout.splitlines():
            path, _, name = line.rpartition(": ")
            names[path] = name.strip()
    return names


def share(rows):
    return "%.0f %%" % (100.0 * sum(rows) / len(rows)) if rows else "—"


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--table"):
        sys.stderr.write("usage: auto_figures.py RECODEX [--table]\n")
        return 2
    recodex = argv[1]
    with tempfile.TemporaryDirectory() as directory:
        pages = make_pages(directory)
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            auto = list(pool.map(lambda item: auto_right(recodex, item), pages))
        paths = [p for p, _, _, _ in pages]
        peers = {}
        for name, command in (("uchardet", ["uchardet"]),
                              ("enca -L croatian", ["enca", "-L", "croatian", "-i"])):
            names = detector(command, paths)
            if names is None:
                sys.stdout.write("auto_figures: %s is not installed: its column is left out\n"
                                 % command[0])
                continue
            rows = []
            for path, _, _, option in pages:
                with open(path, "rb") as f:
                    data = f.read()
                rows.append(reads_alike(table_of(names.get(path, "")), option, data))
            peers[name] = rows

    columns = ["-auto"] + list(peers)
    results = {"-auto": auto, **peers}
    lines = ["| size | pages | " + " | ".join(columns) + " |",
             "|---|---:|" + "---:|" * len(columns)]
    for size in SIZES:
        chosen = [i for i, (_, _, s, _) in enumerate(pages) if s == size]
        lines.append("| %d characters | %d | " % (size, len(chosen)) +
                     " | ".join(share([results[c][i] for i in chosen]) for c in columns) + " |")
    lines += ["", "| encoding | pages | " + " | ".join(columns) + " |",
              "|---|---:|" + "---:|" * len(columns)]
    for option in sorted({o for _, _, _, o in pages}, key=list(TABLES).__add__(["-utf8"]).index):
        chosen = [i for i, (_, _, _, o) in enumerate(pages) if o == option]
        lines.append("| %s | %d | " % (option, len(chosen)) +
                     " | ".join(share([results[c][i] for i in chosen]) for c in columns) + " |")
    lines += ["", "| language | pages | " + " | ".join(columns) + " |",
              "|---|---:|" + "---:|" * len(columns)]
    for language, _, _, _ in LANGUAGES:
        chosen = [i for i, (_, lang, _, _) in enumerate(pages) if lang == language]
        lines.append("| %s | %d | " % (language, len(chosen)) +
                     " | ".join(share([results[c][i] for i in chosen]) for c in columns) + " |")
    sys.stdout.write("\n".join(lines) + "\n")
    if len(argv) == 3:
        return 0

    failures = []
    for size in SIZES:
        chosen = [i for i, (_, _, s, _) in enumerate(pages) if s == size]
        wrong = [pages[i] for i in chosen if not auto[i]]
        # The aim is every page of 1 KiB or more; the threshold leaves one
        # in two hundred to the texts of another machine.
        allowed = len(chosen) // (200 if size >= 1024 else 10)
        if len(wrong) > allowed:
            failures.append("%d of %d pages of %d characters wrong (at most %d): %s" % (
                len(wrong), len(chosen), size, allowed,
                ", ".join(os.path.basename(p) for p, _, _, _ in wrong[:5])))
        for name, rows in peers.items():
            if sum(auto[i] for i in chosen) <= sum(rows[i] for i in chosen):
                failures.append("%s is as good as -auto on pages of %d characters" % (name, size))
    for failure in failures:
        sys.stdout.write("FAIL: %s\n" % failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
