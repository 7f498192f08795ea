#!/usr/bin/env python3
"""Checks that the folders of src/ include each other only downward.

The allowed order is tools/layer-order.txt (lowest first; folders sharing a
line are peers). An include from src/<a>/X of "<b>/Y" is against the order
when <b> stands above <a>, or beside it as a peer. Known includes against the
order are listed in tools/layer-exceptions.txt, one "src/<a>/X -> <b>/Y" per
line; only a violation missing from that list fails. Entries that no longer
occur are reported so the list can shrink (with --strict they fail too).

Usage: tools/check-layers.py [--strict] [--write-exceptions]
  --write-exceptions  rewrites the exceptions list with today's violations.
Exit status: 0 clean, 1 new violations (or stale entries with --strict),
2 the order or the exceptions list is malformed.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ORDER_FILE = os.path.join(ROOT, "tools", "layer-order.txt")
EXCEPTIONS_FILE = os.path.join(ROOT, "tools", "layer-exceptions.txt")
EXCEPTIONS_HEADER = """\
# Includes of src/ that go against tools/layer-order.txt, each one to be
# crossed with a hook or an interface. One include per line:
# "src/<folder>/<file> -> <folder>/<header>". This list only shrinks: remove
# a line once its include is gone; an include against the order that is not
# listed fails tools/check-layers.py, and none is ever added here.
"""
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def fail(message, status=2):
    print("check-layers: " + message, file=sys.stderr)
    sys.exit(status)


def read_order():
    rank = {}
    with open(ORDER_FILE, encoding="utf-8") as f:
        level = 0
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            for folder in line:
                if folder in rank:
                    fail("%s:%d: %s is listed twice" % (os.path.relpath(ORDER_FILE, ROOT), number, folder))
                rank[folder] = level
            level += 1
    return rank


def read_exceptions():
    entries = set()
    if not os.path.exists(EXCEPTIONS_FILE):
        return entries
    with open(EXCEPTIONS_FILE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            parts = text.split(" -> ")
            if len(parts) != 2 or not all(parts) or any(" " in p for p in parts):
                fail('%s:%d: expected "src/<folder>/<file> -> <folder>/<header>"' % (os.path.relpath(EXCEPTIONS_FILE, ROOT), number))
            entries.add((parts[0], parts[1]))
    return entries


def violations(rank):
    """Every (file, include) of src/ against the order, sorted."""
    found = []
    src = os.path.join(ROOT, "src")
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        if folder not in rank:
            fail("src/%s is not placed in %s" % (folder, os.path.relpath(ORDER_FILE, ROOT)))
        for directory, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                file_path = os.path.join(directory, name)
                relative = os.path.relpath(file_path, ROOT).replace(os.sep, "/")
                with open(file_path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        match = INCLUDE.match(line)
                        if not match or "/" not in match.group(1):
                            continue
                        target = match.group(1).split("/", 1)[0]
                        if target == folder or target not in rank:
                            continue
                        if rank[target] >= rank[folder]:
                            found.append((relative, match.group(1)))
    return sorted(set(found))


def main(arguments):
    unknown = [a for a in arguments if a not in ("--strict", "--write-exceptions")]
    if unknown:
        fail("unknown argument %s\n%s" % (unknown[0], __doc__.split("\n\n")[-2]))
    rank = read_order()
    found = violations(rank)
    if "--write-exceptions" in arguments:
        with open(EXCEPTIONS_FILE, "w", encoding="utf-8") as f:
            f.write(EXCEPTIONS_HEADER)
            for source, include in found:
                f.write("%s -> %s\n" % (source, include))
        print("check-layers: wrote %d exceptions" % len(found))
        return 0
    known = read_exceptions()
    new = [v for v in found if v not in known]
    stale = sorted(known - set(found))
    for source, include in new:
        print("%s: includes \"%s\" against tools/layer-order.txt" % (source, include))
    for source, include in stale:
        print("%s -> %s: no longer occurs; remove it from tools/layer-exceptions.txt" % (source, include))
    print("check-layers: %d new violations, %d known exceptions, %d stale"
          % (len(new), len(known) - len(stale), len(stale)))
    if new or ("--strict" in arguments and stale):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
