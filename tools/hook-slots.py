#!/usr/bin/env python3
"""Writes the wiring check's reader of every hook slot of src/.

A hook set is a struct named S_T... in a header of src/ whose members include
std::function slots. Each one is read once the start-up unit has run, through
the expression tests/manager/HookSets.txt gives for it; the output defines
InstalledHookSlots() (every slot and whether something fills it) and
UnregisteredHookSets() (hook sets the scan found and the list lacks, and list
entries that no longer exist), declared in tests/manager/HookSlots.h.

Usage: hook-slots.py <src folder> <hook set list> <output .cpp>

A hook may also be installed through a setter of its own, a function named
Set...Hooks declared in a header of src/ (a class's, a namespace's or a free
one), whose slots no getter shows. With --setters the script checks that each
such setter is called somewhere in src/: by its owner's name (Owner::Set...),
or on an object or unqualified in a file that includes its header. It prints
one line per setter nothing calls and exits 1 when there is one.

Usage: hook-slots.py --setters <src folder>
"""
import os
import re
import sys

STRUCT = re.compile(r"^([ \t]*)struct (S_T\w*)\s*\n\1\{(.*?)\n\1\};", re.S | re.M)
SLOT = re.compile(r"std::function<(?:[^<>]|<(?:[^<>]|<[^<>]*>)*>)*>\s+(\w+)\s*(?:=[^;]*)?;", re.S)
OWNER = re.compile(r"^(?:class|struct) (\w+)\b[^;]*$|^namespace (\w+)\s*\{", re.M)


def owner_of(text, offset, indent):
    """The class or namespace a nested struct sits in; empty at file scope."""
    if not indent:
        owner = ""
        for match in OWNER.finditer(text, 0, offset):
            if match.group(2):
                owner = match.group(2)
        return owner
    owner = ""
    for match in OWNER.finditer(text, 0, offset):
        owner = match.group(1) or match.group(2)
    return owner


def scan(src):
    sets = {}
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith(".h"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as handle:
                text = handle.read()
            for match in STRUCT.finditer(text):
                slots = SLOT.findall(match.group(3))
                if not slots:
                    continue
                owner = owner_of(text, match.start(), match.group(1))
                qualified = f"{owner}::{match.group(2)}" if owner else match.group(2)
                sets[qualified] = (os.path.relpath(path, src), slots)
    return sets


def read_list(path):
    entries = {}
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [part.strip() for part in line.split("|")]
            if len(parts) != 3:
                sys.exit(f"{path}: expected '<hook set> | <header> | <expression>': {line}")
            entries[parts[0]] = (parts[1], parts[2])
    return entries


SETTER = re.compile(r"^[ \t]*(static[ \t]+)?(?:[\w:<>]+[ \t]+)+(Set\w*Hooks)[ \t]*\(", re.M)
DEFINITION = re.compile(r"\bvoid\s+(?:\w+::)*$")


def enclosing(text, offset):
    """The class still open at offset, else the last namespace opened before it; empty at file scope."""
    owner = ""
    for match in OWNER.finditer(text, 0, offset):
        if match.group(2):
            owner = match.group(2)
        elif text.find("\n};", match.end(), offset) < 0:
            return match.group(1)
    return owner


def read_sources(src):
    """Every header and source of src/, by its path from src/."""
    texts = {}
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as handle:
                    texts[os.path.relpath(path, src)] = handle.read()
    return texts


def scan_setters(texts):
    """(owner, name, header) of every Set...Hooks declared in a header."""
    setters = []
    for header, text in texts.items():
        if not header.endswith(".h"):
            continue
        for match in SETTER.finditer(text):
            setters.append((enclosing(text, match.start()), match.group(2), header))
    return sorted(set(setters))


def is_called(owner, name, header, texts):
    """Whether a file of src/ calls the setter, beside its declaration and definitions."""
    own_source = header[:-2] + ".cpp"
    call = re.compile(r"(?<![\w])" + re.escape(name) + r"\s*\(")
    for path, text in texts.items():
        includes = path in (header, own_source) or f'#include "{header}"' in text
        for match in call.finditer(text):
            line_start = text.rfind("\n", 0, match.start()) + 1
            before = text[line_start:match.start()]
            if before.lstrip().startswith("//"):
                continue
            if DEFINITION.search(before):
                continue
            if owner and before.endswith(owner + "::"):
                return True
            if includes and not before.endswith("::"):
                return True
    return False


def check_setters(src):
    texts = read_sources(src)
    uncalled = [
        f"{owner + '::' if owner else ''}{name} ({header}) is called by nothing in src/: "
        "install it in src/manager/CoreWiring.cpp"
        for owner, name, header in scan_setters(texts)
        if not is_called(owner, name, header, texts)
    ]
    for line in uncalled:
        print(line)
    return 1 if uncalled else 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--setters":
        sys.exit(check_setters(sys.argv[2]))
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    src, list_path, output = sys.argv[1:]
    sets = scan(src)
    listed = read_list(list_path)
    headers = sorted({header for header, _ in listed.values()} | {"utils/C_TLogFile.h"})
    out = ["// Written by tools/hook-slots.py from the hook sets of src/ and", "// tests/manager/HookSets.txt.", ""]
    out.append('#include "manager/HookSlots.h"')
    out += [f'#include "{header}"' for header in headers]
    out += ["", "std::vector<S_THookSlot> InstalledHookSlots()", "{", "    std::vector<S_THookSlot> found;"]
    for qualified in sorted(sets):
        if qualified not in listed:
            continue
        out.append("    {")
        out.append(f"        const auto& hooks = {listed[qualified][1]};")
        for slot in sets[qualified][1]:
            out.append(f'        found.push_back({{"{qualified}", "{slot}", static_cast<bool>(hooks.{slot})}});')
        out.append("    }")
    out += ["    return found;", "}", "", "std::vector<std::string> UnregisteredHookSets()", "{", "    return {"]
    for qualified in sorted(sets):
        if qualified not in listed:
            out.append(f'        "{qualified} ({sets[qualified][0]}) is not in tests/manager/HookSets.txt",')
    for qualified in sorted(listed):
        if qualified not in sets:
            out.append(f'        "{qualified} is in tests/manager/HookSets.txt but no header of src/ declares it",')
    out += ["    };", "}", ""]
    text = "\n".join(out)
    if os.path.exists(output):
        with open(output, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    with open(output, "w", encoding="utf-8") as handle:
        handle.write(text)


if __name__ == "__main__":
    main()
