#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that every quoted include of the project's sources points to the
file's own part or to a lower layer (the table in LAYERS, written by
cmake/layers.cmake), and that every include names a file that exists.

Usage: include_layers.py SOURCE_DIR LAYERS

Files under no part of the table (tests, examples) are not checked. Exits
with 1 and lists each include that points up or sideways.
"""

import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = (".cc", ".h", ".hpp")


def read_layers(path):
    layers = {}
    with open(path) as table:
        for line in table:
            if line.strip():
                part, layer = line.split()
                layers[part] = int(layer)
    return layers


def part_of(path, layers):
    """The longest part of the table that holds `path`, or None."""
    best = None
    for part in layers:
        if path.startswith(part + "/") and (best is None or len(part) > len(best)):
            best = part
    return best


def tracked_sources(root):
    listed = None
    if os.path.exists(os.path.join(root, ".git")):
        listed = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True)
    if listed is not None and listed.returncode == 0:
        names = listed.stdout.split()
    else:  # an unpacked source release: every file under the root
        names = [os.path.relpath(os.path.join(d, f), root)
                 for d, _, files in os.walk(root) for f in files]
    return sorted(n for n in names if n.endswith(SOURCE))


def faults(root, layers):
    found = []
    for name in tracked_sources(root):
        part = part_of(name, layers)
        if part is None:
            continue
        with open(os.path.join(root, name), encoding="utf-8") as source:
            text = source.read()
        for included in INCLUDE.findall(text):
            target = included
            if "/" not in included:
                # A file beside it, or one found on the include path (the
                # public headers as installed, "serbian_filters.hpp").
                target = os.path.join(os.path.dirname(name), included)
                if not os.path.exists(os.path.join(root, target)):
                    continue
            target_part = part_of(target, layers)
            if target_part is None:
                continue
            if not os.path.exists(os.path.join(root, target)):
                found.append(f"{name}: includes {included}, which does not exist")
            elif target_part != part and layers[target_part] >= layers[part]:
                found.append(f"{name} ({part}) includes {included} ({target_part})")
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: include_layers.py SOURCE_DIR LAYERS")
    found = faults(sys.argv[1], read_layers(sys.argv[2]))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
