#!/usr/bin/env python3
"""Finds answers of the core's interfaces that only a test gives.

An interface of src/ (a class named I_T...) may give a virtual operation a
body of its own: the neutral answer while nothing better is installed. When
no class of src/ deriving from the interface overrides that operation but a
class of tests/ does, the tests see an answer the running program never
gives: the program keeps the neutral one (a touch never seen, a size never
known). Each such operation is printed as
"<interface>::<operation> — overridden only by <test class> (<file>)".

Classes are matched by name through their bases, inside the files that
declare them; an override is a declaration carrying "override" or "final".

Usage: interface-defaults.py <src folder> <tests folder>
Exit status: 0 when there is none, 1 when there is one or more.
"""
import os
import re
import sys

CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::([^;{}()]*))?\{")
VIRTUAL = re.compile(r"\bvirtual\b")
QUALIFIERS = re.compile(r"\s*((?:const|noexcept|override|final|&|&&)\b\s*)*")
SUFFIXES = (".h", ".hpp", ".cpp")


def strip(text):
    """The text with comments, string and character literals blanked out."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def closing(text, start, opening, closer):
    """The index just past the bracket that closes the one at start."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == opening:
            depth += 1
        elif text[index] == closer:
            depth -= 1
            if depth == 0:
                return index + 1
    return len(text)


def base_names(clause):
    if not clause:
        return []
    names = []
    depth = 0
    current = ""
    for char in clause:
        depth += char == "<"
        depth -= char == ">"
        if char == "," and depth == 0:
            names.append(current)
            current = ""
        else:
            current += char
    names.append(current)
    result = []
    for name in names:
        name = re.sub(r"<.*>", "", name)
        words = [w for w in re.split(r"[\s:]+", name) if w not in ("", "public", "protected", "private", "virtual")]
        if words:
            result.append(words[-1])
    return result


def top_level(body):
    """The class body with nested braces (bodies of members and nested
    classes) blanked out, so that only its own declarations remain."""
    out = []
    depth = 0
    for char in body:
        if char == "{":
            depth += 1
            out.append("{" if depth == 1 else " ")
            continue
        if char == "}":
            out.append("}" if depth == 1 else " ")
            depth -= 1
            continue
        out.append(char if depth == 0 or char == "\n" else " ")
    return "".join(out)


def declarations(body):
    """(name, has an inline body, is virtual, overrides) of each member
    function declared at the top level of a class body."""
    flat = top_level(body)
    for match in re.finditer(r"(~?\w+)\s*\(", flat):
        name = match.group(1)
        if name in ("if", "for", "while", "switch", "return", "sizeof", "decltype", "operator", "Q_OBJECT"):
            continue
        end = closing(flat, match.end() - 1, "(", ")")
        tail = QUALIFIERS.match(flat, end)
        qualifiers = tail.group(0)
        after = flat[tail.end():tail.end() + 1]
        statement_start = max(flat.rfind(";", 0, match.start()), flat.rfind("}", 0, match.start()),
                              flat.rfind("{", 0, match.start()), flat.rfind(":", 0, match.start()))
        head = flat[statement_start + 1:match.start()]
        if "(" in head or "=" in head:
            continue
        yield (name, after == "{", bool(VIRTUAL.search(head)),
               re.search(r"\b(override|final)\b", qualifiers) is not None)


def classes(root):
    """name -> list of (file, bases, body) for every class of the folder."""
    found = {}
    for folder, _, files in sorted(os.walk(root)):
        for file_name in sorted(files):
            if not file_name.endswith(SUFFIXES):
                continue
            path = os.path.join(folder, file_name)
            with open(path, encoding="utf-8", errors="replace") as handle:
                text = strip(handle.read())
            for match in CLASS.finditer(text):
                end = closing(text, match.end() - 1, "{", "}")
                found.setdefault(match.group(1), []).append(
                    (path, base_names(match.group(2)), text[match.end():end - 1]))
    return found


def derives(name, interface, graph, seen=None):
    if name == interface:
        return True
    seen = seen if seen is not None else set()
    if name in seen:
        return False
    seen.add(name)
    return any(derives(base, interface, graph, seen) for base in graph.get(name, ()))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src, tests = sys.argv[1], sys.argv[2]
    program = classes(src)
    checks = classes(tests)
    graph = {}
    for table in (program, checks):
        for name, entries in table.items():
            for _, bases, _ in entries:
                graph.setdefault(name, set()).update(bases)

    def overriders(table, interface, operation):
        result = []
        for name, entries in table.items():
            if name == interface or not derives(name, interface, graph):
                continue
            for path, _, body in entries:
                if any(d[0] == operation and d[3] for d in declarations(body)):
                    result.append((name, path))
        return result

    problems = []
    for interface in sorted(n for n in program if n.startswith("I_T")):
        for path, _, body in program[interface]:
            if not path.endswith((".h", ".hpp")):
                continue
            for name, inline, virtual, _ in declarations(body):
                if not (virtual and inline) or name.startswith("~"):
                    continue
                if overriders(program, interface, name):
                    continue
                for test_class, test_path in overriders(checks, interface, name)[:1]:
                    problems.append(f"{interface}::{name} \u2014 overridden only by {test_class} "
                                    f"({os.path.relpath(test_path, os.path.dirname(os.path.abspath(tests)))})")
    for problem in sorted(set(problems)):
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
