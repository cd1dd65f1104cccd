# SPDX-License-Identifier: MIT
"""What the module's tests share: the programs to compare the module with
(KIRILEX, RECODEX), the example pages, and file objects that misbehave in
the ways real ones may (short reads, partial writes, failures)."""

import io
import os
import subprocess

import pytest

SOURCE = os.environ.get("FILTERS_SOURCE_DIR",
                        os.path.join(os.path.dirname(__file__), "..", ".."))
KIRILEX = os.environ.get("KIRILEX", os.path.join(SOURCE, "build", "kirilex"))
RECODEX = os.environ.get("RECODEX", os.path.join(SOURCE, "build", "recodex"))


def source_file(*parts):
    with open(os.path.join(SOURCE, *parts), "rb") as f:
        return f.read()


def run(program, options, data):
    """The program's output for `data` on standard input."""
    done = subprocess.run([program, *options], input=data, capture_output=True, check=True)
    return done.stdout


def kirilex(data, *options):
    return run(KIRILEX, options, data)


def recodex(data, *options):
    return run(RECODEX, options, data)


@pytest.fixture(scope="module")
def latin_page():
    return source_file("tests", "data", "page.html")


@pytest.fixture(scope="module")
def big_page(latin_page):
    """Some 1.5 MiB of pages, many blocks of the file functions."""
    return latin_page * (1536 * 1024 // len(latin_page) + 1)


class ShortReads(io.RawIOBase):
    """A source whose readinto() gives at most a few bytes at a time, as a
    pipe or a socket may, in sizes that cycle through `sizes`."""

    def __init__(self, data, sizes=(1, 7, 300, 4096, 65535, 13)):
        self.data = memoryview(data)
        self.sizes = sizes
        self.calls = 0
        self.asked = []  # the size of each buffer it was given

    def readable(self):
        return True

    def readinto(self, buffer):
        self.asked.append(len(buffer))
        n = min(len(buffer), self.sizes[self.calls % len(self.sizes)], len(self.data))
        self.calls += 1
        buffer[:n] = self.data[:n]
        self.data = self.data[n:]
        return n


class ReadOnly:
    """A source with read() alone, which returns short blocks too."""

    def __init__(self, data, most=5000):
        self.data = data
        self.at = 0
        self.most = most
        self.calls = 0

    def read(self, size):
        self.calls += 1
        n = min(size, self.most)
        self.at += n
        return self.data[self.at - n:self.at]


class Collector:
    """A target that keeps what it is given and returns no count, as many a
    Python writer does; `on_write` runs before each write."""

    def __init__(self, on_write=None):
        self.parts = []
        self.on_write = on_write

    def write(self, data):
        if self.on_write:
            self.on_write(len(self.parts))
        self.parts.append(bytes(data))

    def getvalue(self):
        return b"".join(self.parts)


class PartialWrites(io.RawIOBase):
    """A raw target that takes at most `most` bytes a call."""

    def __init__(self, most=1000):
        self.out = bytearray()
        self.most = most

    def writable(self):
        return True

    def write(self, data):
        n = min(len(data), self.most)
        self.out += bytes(data[:n])
        return n
