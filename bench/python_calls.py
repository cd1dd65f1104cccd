#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times the Python module's calls against python3-transliterate's and
against the library's own call, for bench/run: CPU time of the calls alone
(no start-up, no reading of files), in rounds, each round timing every
case once, in turn. Prints one line a case, "NAME MEDIAN_SECONDS".

Usage: python_calls.py [--library PROGRAM] [--baseline DIR] ROUNDS PAGE NEWS
       python_calls.py --serve PAGE

  page           to_cyrillic(text) and translit(text, 'sr') on the whole
                 page, once
  library-page   with --library: the library's one-shot call on the page's
                 UTF-8 bytes, timed by PROGRAM (bench_library_call), which
                 answers a line of standard input with the time of one call
  baseline-page  with --baseline: to_cyrillic(text) of the module in DIR, in
                 a process of its own (started with --serve)
  short          100,000 texts of 20 to 200 bytes cut from the page and the
                 news text (a fixed seed), to_cyrillic(text, html=False) and
                 translit(text, 'sr') on each, one call at a time

The processes that time the other calls take their turn in each round, on
the CPU of this one.
"""

import os
import random
import statistics
import subprocess
import sys
import time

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


def serve(page_path):
    """Answers each line of standard input with the time of one
    to_cyrillic call on the page."""
    import serbian_filters
    with open(page_path, "rb") as f:
        page = f.read().decode()
    for _ in sys.stdin:
        print("%.9f" % timed(lambda: serbian_filters.to_cyrillic(page)), flush=True)


class Timer:
    """A process that times one call a line (bench_library_call, --serve)."""

    def __init__(self, command, env=None):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, env=env)

    def __call__(self):
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            sys.exit("%s stopped" % self.process.args[0])
        return float(answer)

    def close(self):
        self.process.stdin.close()
        if self.process.wait() != 0:
            sys.exit("%s failed" % self.process.args[0])


def main():
    args = sys.argv[1:]
    if args[:1] == ["--serve"]:
        serve(args[1])
        return
    library = baseline = None
    while args and args[0].startswith("--"):
        if args[0] == "--library":
            library = args[1]
        elif args[0] == "--baseline":
            baseline = args[1]
        else:
            sys.exit("python_calls.py: unknown option " + args[0])
        args = args[2:]
    rounds, page_path, news_path = int(args[0]), args[1], args[2]

    import serbian_filters
    from transliterate import translit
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

    cases = [("module-page", lambda: timed(lambda: to_cyrillic(page)))]
    timers = []
    if library:
        timers.append(Timer([library, page_path]))
        cases.append(("library-page", timers[-1]))
    if baseline:
        env = dict(os.environ, PYTHONPATH=baseline)
        timers.append(Timer([sys.executable, os.path.abspath(__file__), "--serve", page_path], env))
        cases.append(("baseline-page", timers[-1]))
    cases += [
        ("translit-page", lambda: timed(lambda: translit(page, "sr"))),
        ("module-short", lambda: timed(module_short)),
        ("translit-short", lambda: timed(translit_short)),
    ]
    times = {name: [] for name, _ in cases}
    for round_ in range(rounds + 1):  # a warm-up round first
        for name, measure in cases:
            spent = measure()
            if round_ > 0:
                times[name].append(spent)
    for timer in timers:
        timer.close()
    for name, _ in cases:
        print(name, "%.9f" % statistics.median(times[name]))


if __name__ == "__main__":
    main()
