#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times the Python module's calls against python3-transliterate's, for
bench/run: CPU time of the calls alone (no start-up, no reading of files),
in rounds, each round timing every case once, in turn. Prints one line a
case, "NAME MEDIAN_SECONDS".

Usage: python_calls.py ROUNDS PAGE NEWS

  page   to_cyrillic(text) and translit(text, 'sr') on the whole page, once
  short  100,000 texts of 20 to 200 bytes cut from the page and the news
         text (a fixed seed), to_cyrillic(text, html=False) and
         translit(text, 'sr') on each, one call at a time
"""

import random
import statistics
import sys
import time

import serbian_filters
from transliterate import translit

SHORT_COUNT = 100_000


def short_texts(sources, count, seed=2003):
    """Texts of 20 to 200 bytes of UTF-8, whole characters, cut at random
    places (the same on every run) from `sources`, bytes in UTF-8."""
    rng = random.Random(seed)
    texts = []
    for i in range(count):
        data = sources[i % len(sources)]
        length = rng.randint(26, 200)
        start = rng.randrange(len(data) - length)
        # Characters cut at either end are dropped: 20 to 200 bytes are left.
        texts.append(data[start:start + length].decode("utf-8", "ignore"))
    return texts


def timed(call):
    start = time.process_time()
    call()
    return time.process_time() - start


def main():
    rounds, page_path, news_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(page_path, "rb") as f:
        page_bytes = f.read()
    with open(news_path, "rb") as f:
        news_bytes = f.read()
    page = page_bytes.decode()
    texts = short_texts([page_bytes, news_bytes], SHORT_COUNT)
    to_cyrillic = serbian_filters.to_cyrillic

    def module_short():
        for text in texts:
            to_cyrillic(text, html=False)

    def translit_short():
        for text in texts:
            translit(text, "sr")

    cases = [
        ("module-page", lambda: to_cyrillic(page)),
        ("translit-page", lambda: translit(page, "sr")),
        ("module-short", module_short),
        ("translit-short", translit_short),
    ]
    times = {name: [] for name, _ in cases}
    for round_ in range(rounds + 1):  # a warm-up round first
        for name, call in cases:
            spent = timed(call)
            if round_ > 0:
                times[name].append(spent)
    for name, _ in cases:
        print(name, "%.9f" % statistics.median(times[name]))


if __name__ == "__main__":
    main()
