#!/usr/bin/env python3
"""Holds the C++ sources to the house style.

Layout: every C++ file of src/, tests/, bench/ and tools/ must be as
.clang-format lays it out (clang-format 14); the files it would change are
named with the first difference.

Naming: clang-tidy with .clang-tidy (the C_T, I_T, S_T and m_ prefixes) reads
the translation units of src/ changed since the commit named in
tools/naming-checked-at, when the whole of src/ was last read (a changed
header is read through the .cpp beside it). The names the system had before
the rule, many of them its own names kept as they stand (Vorlequin,
s_TResInfo, the script binder's internals), are listed in
tools/naming-exceptions.txt, one "<file> <kind> <name>" per line; only a name
missing from that list fails. The list only shrinks.

Usage: tools/check-style.py <build dir with compile_commands.json> [--all]
  --all               reads every translation unit of src/ (and reports
                      stale exceptions);
  --write-exceptions  with --all, rewrites the list with today's names.
Exit status: 0 clean, 1 a layout or naming fault, 2 a tool is missing.
"""

import os
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BASE_FILE = os.path.join(ROOT, "tools", "naming-checked-at")
EXCEPTIONS_FILE = os.path.join(ROOT, "tools", "naming-exceptions.txt")
EXCEPTIONS_HEADER = """\
# Names of src/ that the prefixes of .clang-tidy do not cover, found when the
# rule came: the system's own names (kept as they stand) and small helper
# types of one file. One "<file> <kind> <name>" per line. This list only
# shrinks: remove a line once its name is gone; a new name against the rule
# fails tools/check-style.py, and none is ever added here.
"""
LAYOUT_GLOBS = ["src/*.cpp", "src/*.h", "tests/*.cpp", "tests/*.h", "bench/*.cpp", "bench/*.h",
                "tools/*.cpp", "tools/*.h"]
WARNING = re.compile(r"^(\S+?):\d+:\d+: warning: invalid case style for (.+?) '([^']+)' "
                     r"\[readability-identifier-naming\]")
ESCAPES = re.compile(r"\x1b\[[0-9;]*m")


def git(*args):
    return subprocess.run(["git", *args], cwd=ROOT, check=True, capture_output=True,
                          text=True).stdout.split("\n")


def need(tool):
    if shutil.which(tool) is None:
        print(f"check-style: {tool} is not installed", file=sys.stderr)
        sys.exit(2)


def check_layout():
    need("clang-format")
    files = [f for f in git("ls-files", "--", *LAYOUT_GLOBS) if f]
    print(f"-- layout of {len(files)} files")
    # One run per batch: clang-format prints a warning per difference.
    bad = set()
    for start in range(0, len(files), 200):
        run = subprocess.run(["clang-format", "--dry-run", *files[start:start + 200]], cwd=ROOT,
                             capture_output=True, text=True)
        for line in run.stderr.split("\n"):
            if ": warning: code should be clang-formatted" in line:
                bad.add(line.split(":", 1)[0])
    for path in sorted(bad):
        print(f"check-style: {path} is not laid out as .clang-format says (clang-format -i {path})")
    return not bad


def units_to_read(read_all):
    if not read_all:
        base = open(BASE_FILE).read().strip()
        known = subprocess.run(["git", "cat-file", "-e", base + "^{commit}"], cwd=ROOT,
                               capture_output=True).returncode == 0
        # A shallow clone without that commit reads everything.
        if known:
            changed = git("diff", "--name-only", "--diff-filter=d", base, "--", "src/*.cpp", "src/*.h")
        else:
            read_all = True
    if read_all:
        changed = git("ls-files", "--", "src/*.cpp", "src/*.h")
    units = set()
    for path in changed:
        if not path:
            continue
        unit = os.path.splitext(path)[0] + ".cpp"
        if os.path.isfile(os.path.join(ROOT, unit)):
            units.add(unit)
    return sorted(units)


def names_in(build, unit):
    run = subprocess.run(["clang-tidy", "-p", build, "--quiet", os.path.join(ROOT, unit)], cwd=ROOT,
                         capture_output=True, text=True)
    found = set()
    for line in ESCAPES.sub("", run.stdout).split("\n"):
        match = WARNING.match(line)
        if not match:
            continue
        path = os.path.relpath(os.path.realpath(match.group(1)), ROOT)
        # Code that uic and moc write is not ours to name.
        if path.startswith("src/"):
            found.add(f"{path} {match.group(2).replace(' ', '-')} {match.group(3)}")
    if run.returncode != 0 and not found:
        print(f"check-style: clang-tidy could not read {unit}:\n{run.stderr[-2000:]}", file=sys.stderr)
        return None
    return found


def check_naming(build, read_all, write):
    need("clang-tidy")
    units = units_to_read(read_all)
    print(f"-- naming in {len(units)} translation units of src/")
    known = set()
    if os.path.isfile(EXCEPTIONS_FILE):
        known = {line.strip() for line in open(EXCEPTIONS_FILE) if line.strip() and not line.startswith("#")}
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = list(pool.map(lambda unit: names_in(build, unit), units))
    if any(result is None for result in results):
        return False
    found = set().union(*results) if results else set()
    if write:
        with open(EXCEPTIONS_FILE, "w") as out:
            out.write(EXCEPTIONS_HEADER)
            out.write("".join(f"{entry}\n" for entry in sorted(found)))
        print(f"-- {len(found)} names written to {os.path.relpath(EXCEPTIONS_FILE, ROOT)}")
        return True
    new = sorted(found - known)
    for entry in new:
        path, kind, name = entry.split(" ", 2)
        print(f"check-style: {path}: the {kind.replace('-', ' ')} '{name}' goes against .clang-tidy's prefixes")
    if read_all:
        for entry in sorted(known - found):
            print(f"check-style: stale exception (remove it): {entry}")
    return not new


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(args[0])
    read_all = "--all" in args
    write = "--write-exceptions" in args
    layout = True if write else check_layout()
    naming = check_naming(build, read_all or write, write)
    return 0 if layout and naming else 1


if __name__ == "__main__":
    sys.exit(main())
