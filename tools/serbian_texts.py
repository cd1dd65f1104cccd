# SPDX-License-Identifier: MIT
"""The Serbian texts of this machine, as words: the gettext catalogues under
/usr/share/locale (sr and sr@ije in Cyrillic, sr@latin and sr@Latn in Latin)
and the Serbian manual pages (/usr/share/man/sr, in Cyrillic). Used by
tools/gen_dictionary.py, which keeps a split of the word list that only one
of its lines spells so where these texts spell it so too, and by the figures
of the dictionary (tests/dictionary_figures.py), which run kirilex -dict over
the Latin catalogues, text the dictionary was not made from.

Standard library only.
"""

import gettext
import glob
import gzip
import os
import re

LOCALE_DIR = "/usr/share/locale"
MAN_DIR = "/usr/share/man/sr"
CYRILLIC_LOCALES = ("sr", "sr@ije")
LATIN_LOCALES = ("sr@latin", "sr@Latn")

CYRILLIC_WORD = re.compile(r"[\u0400-\u045F]+")
LATIN_WORD = re.compile(r"[A-Za-zČĆŠŽĐčćšžđ]+")


def catalogue_files(locales):
    return sorted(f for locale in locales
                  for f in glob.glob(os.path.join(LOCALE_DIR, locale, "LC_MESSAGES", "*.mo")))


def man_files():
    return sorted(glob.glob(os.path.join(MAN_DIR, "man*", "*")))


def catalogue_texts(path):
    """The translations of one catalogue (the header left out)."""
    try:
        with open(path, "rb") as f:
            catalogue = gettext.GNUTranslations(f)
    except (OSError, UnicodeDecodeError, gettext.struct.error):
        return []
    return [text for key, text in catalogue._catalog.items() if key != ""]


def man_text(path):
    opener = gzip.open if path.endswith(".gz") else open
    try:
        with opener(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def words(pattern, texts):
    found = set()
    for text in texts:
        found.update(pattern.findall(text))
    return found


def cyrillic_words():
    """The distinct words of the Cyrillic catalogues and manual pages."""
    texts = [t for f in catalogue_files(CYRILLIC_LOCALES) for t in catalogue_texts(f)]
    texts += [man_text(f) for f in man_files()]
    return words(CYRILLIC_WORD, texts)


def latin_words():
    """The distinct words of the Latin catalogues."""
    texts = [t for f in catalogue_files(LATIN_LOCALES) for t in catalogue_texts(f)]
    return words(LATIN_WORD, texts)


def available():
    return bool(catalogue_files(CYRILLIC_LOCALES) or man_files())
