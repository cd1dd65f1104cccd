# SPDX-License-Identifier: MIT
"""transliterate_file and recode_file: block by block from one binary file
object to another, equal to the programs, over files of many blocks,
short reads, read() alone, partial writes; and streaming: output comes
before the input has all been read."""

import io
import itertools

import pytest

import serbian_filters as sf
from conftest import Collector, PartialWrites, ReadOnly, ShortReads, kirilex, recodex, \
    source_file


def options_of(to_latin, html, dictionary, signature):
    return ((["-latin"] if to_latin else []) + ([] if html else ["-text"]) +
            (["-dict"] if dictionary else []) + ([] if signature else ["-nosig"]))


@pytest.mark.parametrize("to_latin,html,dictionary,signature",
                         list(itertools.product([False, True], repeat=4)))
def test_real_files_every_option(tmp_path, big_page, to_latin, html, dictionary, signature):
    data = kirilex(big_page, "-nosig") if to_latin else big_page
    source, target = tmp_path / "in.html", tmp_path / "out.html"
    source.write_bytes(data)
    with open(source, "rb") as f, open(target, "wb") as g:
        sf.transliterate_file(f, g, to_latin=to_latin, html=html, dictionary=dictionary,
                              signature=signature)
    assert target.read_bytes() == kirilex(data, *options_of(to_latin, html, dictionary,
                                                            signature))


def test_sources_and_targets_of_every_kind(big_page):
    expected = kirilex(big_page, "-nosig")
    sources = [lambda: io.BytesIO(big_page), lambda: io.BufferedReader(ShortReads(big_page)),
               lambda: ShortReads(big_page), lambda: ReadOnly(big_page)]
    for make_source in sources:
        for target in (io.BytesIO(), Collector()):
            sf.transliterate_file(make_source(), target)
            assert target.getvalue() == expected
    small = big_page[:100000]
    target = Collector()
    sf.transliterate_file(ReadOnly(small, most=1), target)
    assert target.getvalue() == kirilex(small, "-nosig")
    partial = PartialWrites(most=777)
    sf.transliterate_file(io.BytesIO(big_page), partial)
    assert bytes(partial.out) == expected


def test_reads_blocks_and_writes_before_the_end(big_page):
    """The file is never held whole: each read asks for one block, and the
    first output is written long before the last read."""
    source = ShortReads(big_page, sizes=(65536,))
    reads_at_write = []
    target = Collector(on_write=lambda _: reads_at_write.append(source.calls))
    sf.transliterate_file(source, target)
    assert target.getvalue() == kirilex(big_page, "-nosig")
    assert max(source.asked) <= 65536
    assert source.calls > 20 and reads_at_write[0] < source.calls / 4


def test_empty_source():
    target = io.BytesIO()
    sf.transliterate_file(io.BytesIO(b""), target)
    assert target.getvalue() == b""
    sf.transliterate_file(io.BytesIO(b""), target, signature=True)
    assert target.getvalue() == kirilex(b"")


def test_invalid_utf8_is_copied():
    data = b"D\xc5\xbeak \xff\xfe nj\xc3 " * 5000
    target = io.BytesIO()
    sf.transliterate_file(io.BytesIO(data), target, html=False)
    assert target.getvalue() == kirilex(data, "-text", "-nosig")


def test_recode_file_is_recodex(tmp_path):
    page = source_file("examples", "primer-cp1250.html")
    data = page * (1024 * 1024 // len(page) + 1)
    expected = recodex(data, "-cp1250")
    source, target = tmp_path / "in.html", tmp_path / "out.html"
    source.write_bytes(data)
    with open(source, "rb") as f, open(target, "wb") as g:
        sf.recode_file(f, g, "windows-1250")
    assert target.read_bytes() == expected
    for make_source in (lambda: ShortReads(data), lambda: ReadOnly(data)):
        out = Collector()
        sf.recode_file(make_source(), out, encoding="cp1250")
        assert out.getvalue() == expected


def test_recode_inside_the_reader_of_recode_file():
    """A reader that calls recode with another encoding for every block leaves
    the running conversion as it was."""
    block = sf.recode(b"\xe8a\xe8 ", "cp1251").encode()

    class Recoding(io.RawIOBase):
        def __init__(self):
            self.blocks = 0

        def readable(self):
            return True

        def readinto(self, buffer):
            if self.blocks == 3:
                return 0
            self.blocks += 1
            data = sf.recode(b"\xe8a\xe8 ", "cp1251").encode()
            buffer[:len(data)] = data
            return len(data)

    target = io.BytesIO()
    sf.recode_file(Recoding(), target, "cp1250")
    assert target.getvalue().decode() == sf.recode(block * 3, "cp1250")
