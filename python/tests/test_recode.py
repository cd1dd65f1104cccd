# SPDX-License-Identifier: MIT
"""recode against recodex: the example page, every byte in every encoding,
the names it takes, and invalid UTF-8 kept through surrogateescape."""

import io

import pytest

import serbian_filters as sf
from conftest import recodex, source_file

# Every byte, and references that recodex decodes.
ALL_BYTES = bytes(range(256)) + b" &#8222;x&#8220; &#x161; &#353; &#65; &#x1F600;\n"


def test_example_page_in_code_page_1250():
    page = source_file("examples", "primer-cp1250.html")
    expected = recodex(page, "-cp1250").decode()
    for name in ("cp1250", "windows-1250", "CP-1250", "Windows_1250"):
        assert sf.recode(page, name) == expected


@pytest.mark.parametrize("encoding", sf.encodings())
def test_every_encoding_is_recodex(encoding):
    expected = recodex(ALL_BYTES, "-" + encoding)
    got = sf.recode(ALL_BYTES, encoding)
    assert got.encode("utf-8", "surrogateescape") == expected
    if encoding != "utf8":
        assert got.encode() == expected  # valid UTF-8, nothing escaped


def test_encoding_names():
    names = sf.encodings()
    assert len(names) == len(set(names))
    for name in ("cp850", "cp852", "cp855", "cp866", "cp1250", "cp1251", "cp1252",
                 "iso8859-1", "iso8859-2", "iso8859-16", "latin2", "koi8-r", "utf8"):
        assert name in names
    page = "<meta charset=iso-8859-2>\xa9".encode("latin-1")
    for alias, name in (("ISO-8859-2", "iso8859-2"), ("IBM852", "cp852"), ("UTF-8", "utf8"),
                        ("KOI8-R", "koi8-r"), ("Latin_2", "latin2")):
        assert sf.recode(page, alias) == sf.recode(page, name)


def test_utf8_keeps_invalid_bytes():
    # Overlong forms, surrogates, cut sequences, stray continuation bytes,
    # also amid four letters of two bytes.
    data = "Ćao \u201ešta\u201c ".encode() + b"\xff\xc3(\xed\xa0\x80\xf0\x9f &#x161;" + \
        b"\xc0\x80\xc1\xbf \xd0\x89\xd0\x89\xc0\x80\xd0\x89 \xd0\x89\xd0\x89\xd0\x89\xd0" + \
        b"\xe0\x80\xaf\xf4\x90\x80\x80\x80\xbf" + "kraj".encode()
    got = sf.recode(data, encoding="utf8")
    assert got.encode("utf-8", "surrogateescape") == recodex(data, "-utf8")
    assert "\udcff" in got and " š\udcc0" in got and got.endswith("\udcbfkraj")


def test_bytes_like_objects():
    page = source_file("examples", "primer-cp1250.html")
    expected = sf.recode(page, "cp1250")
    for data in (bytearray(page), memoryview(page), memoryview(b"xx" + page)[2:]):
        assert sf.recode(data, "cp1250") == expected
    assert sf.recode(b"", "cp1250") == ""


def test_auto_is_recodex_auto_and_says_what_it_took():
    # Declared ISO 8859-2, written in code page 1250: the text contradicts it.
    page = ('<meta charset="iso-8859-2"><p>Šuma je puna žaba, a čačak i šišmiš '
            'žive u Đurđevu.</p>\n').encode("cp1250")
    assert sf.recode(page, "auto") == recodex(page, "-auto").decode()
    assert sf.recode(page, "auto") == sf.recode(page, "cp1250")
    assert sf.detect_encoding(page) == (
        "cp1250", 'detected from the text, which contradicts the declared "iso-8859-2"')
    assert sf.detect_encoding("Шума".encode("utf-8")) == ("utf8", "valid UTF-8")
    target = io.BytesIO()
    sf.recode_file(io.BytesIO(page), target, "Auto")
    assert target.getvalue().decode() == sf.recode(page, "cp1250")
