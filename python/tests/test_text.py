# SPDX-License-Identifier: MIT
"""to_cyrillic and to_latin against kirilex: every option on the example
pages, texts of every kind of str, and many short texts one at a time."""

import itertools
import random

import pytest

import serbian_filters as sf
from conftest import kirilex, source_file

PAGES = [("examples", "primer-utf8.html"), ("tests", "data", "page.html")]


@pytest.mark.parametrize("page", PAGES, ids=lambda p: p[-1])
@pytest.mark.parametrize("html,dictionary,signature",
                         list(itertools.product([True, False], repeat=3)))
def test_to_cyrillic_is_kirilex(page, html, dictionary, signature):
    data = source_file(*page)
    options = ([] if html else ["-text"]) + (["-dict"] if dictionary else []) + \
              ([] if signature else ["-nosig"])
    got = sf.to_cyrillic(data.decode(), html=html, dictionary=dictionary, signature=signature)
    assert got.encode() == kirilex(data, *options)


@pytest.mark.parametrize("html,signature", list(itertools.product([True, False], repeat=2)))
def test_to_latin_is_kirilex_latin(latin_page, html, signature):
    options = ["-latin"] + ([] if html else ["-text"]) + ([] if signature else ["-nosig"])
    for page in (source_file("examples", "primer-cyr.html"), kirilex(latin_page, "-nosig")):
        got = sf.to_latin(page.decode(), html=html, signature=signature)
        assert got.encode() == kirilex(page, *options)


def test_defaults_are_a_page_without_signature(latin_page):
    text = latin_page.decode()
    assert sf.to_cyrillic(text) == sf.to_cyrillic(text, html=True, dictionary=False,
                                                  signature=False)
    assert sf.to_cyrillic(text).encode() == kirilex(latin_page, "-nosig")
    assert sf.to_cyrillic("Ljubav je \"sve\"", False, False, True).encode() == \
        kirilex("Ljubav je \"sve\"".encode(), "-text")


# A str is stored in one of four ways (ASCII, Latin-1, two and four bytes a
# character), and each is read in its own loop; the texts below take each,
# with characters on every boundary of the loops and of UTF-8's lengths.
TEXTS = [
    "",
    "a",
    "Dobar dan, svete",                               # ASCII
    "Dobar dan, svete! " * 40,                        # ASCII, longer than a block of the loops
    "café, crème, Ärger: Dobar dan\u00ff",            # Latin-1
    "Džak, ljubav, NJIVA, Šđčćž " * 9,                # two bytes a character
    "x\u07ff\u0800 Lj \uffff\ufffd kraj",             # the ends of two and three bytes
    "\u201eNavodnici\u201c i \u2018jednostruki\u2019 - crtice \u2013 \u2014",
    "Emoji \U0001F600 i \U00010000 \U0010FFFF Dž",    # four bytes a character
    "red\r\ndrugi\rtreći\n",
    "ab\x00cd\x7f dž",
    "<p>Tekst <lang>Hello</lang> i <code>x</code></p>",
    "ЉУБАВ и Љубав, latinica i ћирилица",
]


@pytest.mark.parametrize("text", TEXTS, ids=range(len(TEXTS)))
def test_every_kind_of_str(text):
    data = text.encode()
    assert sf.to_cyrillic(text, html=False).encode() == kirilex(data, "-text", "-nosig")
    assert sf.to_cyrillic(text).encode() == kirilex(data, "-nosig")
    assert sf.to_latin(text, html=False).encode() == kirilex(data, "-latin", "-text", "-nosig")


def test_str_subclass():
    class Text(str):
        pass

    assert sf.to_cyrillic(Text("Džak"), html=False) == "Џак"


def short_texts(data, count, seed):
    """`count` texts of 20 to 200 characters cut from `data`."""
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        n = rng.randint(20, 200)
        start = rng.randrange(len(data) - n)
        out.append(data[start:start + n])
    return out


CALLS = [
    (lambda s: sf.to_cyrillic(s), ["-nosig"]),
    (lambda s: sf.to_cyrillic(s, html=False), ["-text", "-nosig"]),
    (lambda s: sf.to_cyrillic(s, dictionary=True, signature=True), ["-dict"]),
    (lambda s: sf.to_latin(sf.to_cyrillic(s, html=False), html=False), None),
]


def test_many_short_texts(latin_page):
    """One call after another on the same thread: each is a conversion of
    its own, whatever the calls before it and their options."""
    texts = short_texts(latin_page.decode(), 4000, seed=1)
    calls = [CALLS[i % len(CALLS)][0] for i in range(len(texts))]
    first = [call(text) for call, text in zip(calls, texts)]
    order = list(range(len(texts)))
    random.Random(2).shuffle(order)
    again = {i: calls[i](texts[i]) for i in order}
    assert first == [again[i] for i in range(len(texts))]
    # A sample against the program itself.
    for i in range(0, len(texts), 40):
        call, options = CALLS[i % len(CALLS)]
        if options is not None:
            assert first[i].encode() == kirilex(texts[i].encode(), *options), texts[i]


def test_words_of_your_own_as_kirilex_words(tmp_path):
    entries = ["Facebook", ("Pinjin", "Пинјин")]
    text = "Facebooku i PINJIN, Pinjina"
    assert sf.to_cyrillic(text, html=False, words=entries) == "Facebooku и ПИНЈИН, Пинјина"
    assert sf.to_latin("Пинјина", words=entries) == "Pinjina"
    listed = tmp_path / "words.txt"
    listed.write_text("Facebook\nPinjin\tПинјин\n", encoding="utf-8")
    got = sf.to_cyrillic(text, words=str(listed), signature=True)
    assert got.encode() == kirilex(text.encode(), "-words", str(listed))
    bad = tmp_path / "bad.txt"
    bad.write_text("Pinjin\tPinjin\n", encoding="utf-8")
    with pytest.raises(ValueError, match="bad.txt:1"):
        sf.to_cyrillic(text, words=str(bad))
    with pytest.raises(TypeError):
        sf.to_cyrillic(text, words=[("Pinjin",)])


LOOKS = {"attributes": "-attrs", "marked": "-marked", "formats": "-formats",
         "catalogue": "-po"}
LOOK_PAGE = ('<p title="Naslov">%s fajlova, {count} <span lang="en">Green</span></p>\n'
             'msgid "x"\nmsgstr "Zdravo %s"\n')


@pytest.mark.parametrize("look", sorted(LOOKS))
def test_the_options_that_look_further_are_kirilex(look, tmp_path):
    data = LOOK_PAGE.encode()
    assert sf.to_cyrillic(LOOK_PAGE, **{look: True}).encode() == \
        kirilex(data, LOOKS[look], "-nosig")
    latin = kirilex(data, "-nosig")
    assert sf.to_latin(latin.decode(), **{look: True}).encode() == \
        kirilex(latin, "-latin", LOOKS[look], "-nosig")
    with open(tmp_path / "in", "wb") as f:
        f.write(data)
    with open(tmp_path / "in", "rb") as f, open(tmp_path / "out", "wb") as g:
        sf.transliterate_file(f, g, **{look: True})
    assert (tmp_path / "out").read_bytes() == kirilex(data, LOOKS[look], "-nosig")
