# SPDX-License-Identifier: MIT
"""Errors: unknown encodings, lone surrogates, wrong types, and file objects
whose read or write fails, whose exception comes out as it is, after what
was converted before it (a failing source) or with nothing more read (a
failing target)."""

import io

import pytest

import serbian_filters as sf
from conftest import Collector, ShortReads, kirilex


class Broken(Exception):
    pass


@pytest.mark.parametrize("name", ["", "cp1249", "utf-16", "latin", "koi8", "cp1250x"])
def test_unknown_encoding_is_lookup_error(name):
    with pytest.raises(LookupError, match="unknown encoding"):
        sf.recode(b"abc", name)

    class Untouched:
        def read(self, size):
            raise AssertionError("read before the name was checked")

    target = Collector()
    with pytest.raises(LookupError):
        sf.recode_file(Untouched(), target, name)
    assert target.parts == []


@pytest.mark.parametrize("text", ["\ud800", "Dobar dan \udfff", "x\ud83d", "\U0001F600\udc00",
                                  "é\ud800"])
def test_lone_surrogate_is_unicode_encode_error(text):
    for call in (sf.to_cyrillic, sf.to_latin):
        with pytest.raises(UnicodeEncodeError) as error:
            call(text)
        assert error.value.reason == "surrogates not allowed"
        assert error.value.start == text.index(next(c for c in text if "\ud800" <= c <= "\udfff"))


def test_wrong_types():
    for call, args in ((sf.to_cyrillic, (b"Dzak",)), (sf.to_latin, (None,)),
                       (sf.recode, ("text", "cp1250")), (sf.recode, (b"x", 1250)),
                       (sf.transliterate_file, (io.BytesIO(), io.BytesIO(), True))):
        with pytest.raises(TypeError):
            call(*args)
    with pytest.raises(TypeError, match="binary"):
        sf.transliterate_file(io.StringIO("Džak"), io.BytesIO())
    with pytest.raises(TypeError):
        sf.transliterate_file(io.BytesIO(b"Dzak"), io.StringIO())


class FailingSource(ShortReads):
    """Fails at its read number `at`."""

    def __init__(self, data, at):
        super().__init__(data, sizes=(65536,))
        self.at = at

    def readinto(self, buffer):
        if self.calls == self.at:
            self.calls += 1
            raise Broken("read %d" % self.at)
        return super().readinto(buffer)


def test_failing_source_writes_what_came_before(big_page):
    whole = kirilex(big_page, "-nosig")
    for at in (0, 1, 5):
        target = Collector()
        source = FailingSource(big_page, at)
        with pytest.raises(Broken, match="read %d" % at) as error:
            sf.transliterate_file(source, target)
        assert type(error.value) is Broken
        got = target.getvalue()
        assert whole.startswith(got)
        # What the blocks before the failure give, but for a match still open.
        done = kirilex(big_page[:65536 * at], "-nosig")
        assert len(done) - len(got) < 4096
        assert source.calls == at + 1  # nothing is read after the failure


def test_failing_target_stops_reading(big_page):
    source = ShortReads(big_page, sizes=(65536,))

    def fail(count):
        if count == 2:
            raise Broken("write")

    with pytest.raises(Broken, match="write"):
        sf.transliterate_file(source, Collector(on_write=fail))
    calls = source.calls
    assert calls < len(big_page) / 65536
    with pytest.raises(Broken):
        sf.recode_file(io.BytesIO(big_page), Collector(on_write=fail), "utf8")
    # The converters are sound afterwards.
    target = io.BytesIO()
    sf.transliterate_file(io.BytesIO(big_page), target)
    assert target.getvalue() == kirilex(big_page, "-nosig")


def test_file_objects_that_break_the_rules():
    class TooMuch(io.RawIOBase):
        def readinto(self, buffer):
            return len(buffer) + 1

    class NonBlocking(io.RawIOBase):
        def readinto(self, buffer):
            return None

    class NonBlockingTarget(io.RawIOBase):
        def writable(self):
            return True

        def write(self, data):
            return None

    with pytest.raises(OSError, match="readinto"):
        sf.transliterate_file(TooMuch(), io.BytesIO())
    with pytest.raises(BlockingIOError):
        sf.transliterate_file(NonBlocking(), io.BytesIO())
    with pytest.raises(BlockingIOError):
        sf.transliterate_file(io.BytesIO(b"Dzak"), NonBlockingTarget())
    with pytest.raises(AttributeError):
        sf.transliterate_file(object(), io.BytesIO())

