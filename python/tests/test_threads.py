# SPDX-License-Identifier: MIT
"""Threads: conversions on two threads at once give what they give on one,
and other Python threads run while a conversion runs. The latter without
timing: with the interpreter's switch interval made longer than the test,
a thread that holds the lock keeps it until it lets it go, so another
thread can run during a conversion only if the conversion let it go."""

import io
import sys
import threading

import pytest

import serbian_filters as sf
from conftest import Collector, ShortReads


@pytest.fixture(scope="module")
def large_text(big_page):
    return (big_page * 4).decode()  # some 6 MiB


@pytest.fixture(scope="module")
def long_text(big_page):
    """Some 48 MiB: a conversion that lasts long enough for the main thread,
    woken when it starts, to find it still running on a busy machine too,
    where waking a thread can take milliseconds."""
    return (big_page * 32).decode()


@pytest.fixture
def no_preemption():
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000.0)
    yield
    sys.setswitchinterval(interval)


def on_threads(*calls):
    results = [None] * len(calls)

    def run(i):
        results[i] = calls[i]()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(calls))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def test_two_threads_at_once(large_text):
    data = large_text.encode()
    cyrillic = sf.to_cyrillic(large_text)
    latin = sf.to_latin(cyrillic, html=False)

    def to_file():
        target = io.BytesIO()
        sf.transliterate_file(io.BytesIO(data), target, html=False, dictionary=True)
        return target.getvalue()

    assert on_threads(lambda: sf.to_cyrillic(large_text),
                      lambda: sf.to_cyrillic(large_text)) == [cyrillic, cyrillic]
    assert on_threads(lambda: sf.to_latin(cyrillic, html=False), to_file) == \
        [latin, sf.to_cyrillic(large_text, html=False, dictionary=True).encode()]


def runs_during(convert):
    """Whether the main thread ran while `convert` ran on another thread."""
    started, finished = threading.Event(), threading.Event()

    def worker():
        started.set()
        convert()
        finished.set()

    worker_thread = threading.Thread(target=worker)
    worker_thread.start()
    # The worker holds the lock from here until the conversion lets it go.
    started.wait()
    during = not finished.is_set()
    worker_thread.join()
    return during


def test_other_threads_run_during_a_conversion(long_text, no_preemption):
    assert runs_during(lambda: sf.to_cyrillic(long_text))
    cyrillic = sf.to_cyrillic(long_text)
    assert runs_during(lambda: sf.to_latin(cyrillic))
    data = cyrillic.encode("utf-8")
    assert runs_during(lambda: sf.recode(data, "utf8"))
    assert runs_during(lambda: sf.transliterate_file(ShortReads(data, sizes=(65536,)),
                                                     Collector(), to_latin=True))
    assert runs_during(lambda: sf.recode_file(io.BytesIO(data), io.BytesIO(), "utf8"))


def test_short_texts_keep_the_lock(no_preemption):
    """The control: a call that keeps the lock lets no other thread in."""
    assert not runs_during(lambda: [sf.to_cyrillic("Dobar dan") for _ in range(1000)])
