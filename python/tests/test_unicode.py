# SPDX-License-Identifier: MIT
"""str to UTF-8 and back, which the module does in loops of its own: on
random texts of every kind of str, mixed, with invalid bytes among valid
ones, the results are those of Python's own codec. Texts without markup,
references and Serbian Cyrillic letters are copied by kirilex -latin -text
and recodex -utf8, so what comes out must be what went in."""

import random

import serbian_filters as sf
from conftest import recodex

# Code points of every UTF-8 length and every kind of str, their ends
# included, without the Serbian Cyrillic block, surrogates, '<' and '&'.
RANGES = [(0x20, 0x3B), (0x3D, 0x7E), (0x80, 0xFF), (0x100, 0x3FF), (0x500, 0x7FF),
          (0x800, 0xD7FF), (0xE000, 0xFFFF), (0x10000, 0x10FFFF)]
BAD_BYTES = [0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF]


def random_text(rng):
    kinds = rng.sample(RANGES, rng.randint(1, len(RANGES)))
    text = []
    for _ in range(rng.randint(0, 80)):
        low, high = rng.choice(kinds)
        # The ends of a range half the time.
        text.append(chr(rng.choice([low, high, rng.randint(low, high)])))
    return "".join(text).replace("&", "")


def with_bad_bytes(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 3)):
        data.insert(rng.randint(0, len(data)), rng.choice(BAD_BYTES))
    return bytes(data)


def test_random_texts():
    rng = random.Random(1250)
    samples = []
    for _ in range(5000):
        text = random_text(rng)
        assert sf.to_latin(text, html=False) == text
        data = text.encode()
        if rng.random() < 0.5:
            data = with_bad_bytes(rng, data)
        assert sf.recode(data, "utf8") == data.decode("utf-8", "surrogateescape")
        samples.append(data)
    whole = b"\n".join(samples)
    assert recodex(whole, "-utf8") == whole



def test_large_results_of_every_kind():
    # Results of several MiB are written into large pages where the system
    # has them; what they hold must not depend on it, nor on where the
    # str's data begins and ends in its pages.
    rng = random.Random(1251)
    for high, unit in ((0x7E, 1), (0xFF, 1), (0xFFFF, 2), (0x10FFFF, 4)):
        kinds = [(low, min(top, high)) for low, top in RANGES if low <= high]
        pieces = [chr(rng.randint(low, top)) for low, top in kinds for _ in range(100)]
        rng.shuffle(pieces)
        text = "".join(pieces) * ((5 << 20) // unit // len(pieces) + 1) + "z" * rng.randint(1, 4095)
        assert sf.to_latin(text, html=False) == text
        data = with_bad_bytes(rng, text.encode())
        assert sf.recode(data, "utf8") == data.decode("utf-8", "surrogateescape")
