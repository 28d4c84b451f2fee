#!/usr/bin/env python3
"""Lists every direct write of a variable record's value text outside the
engine's value and variable units, and fails when there is one.

A value may be shared by variables, command words and the result, so only the
units that keep that sharing right touch a record's `val`: everyone else reads
it through zemloVarText and writes it through the engine's routines
(engine/vars/variables.h). A write is an assignment to `->val`, its address taken
(`&x->val`, which lets a callee replace it), a byte stored through it
(`x->val[i] = ...`), or `->val` handed to free, realloc, a copy or a fill as
the storage written.

    scripts/check-value-writes.py [ROOT]   ROOT defaults to the folder above this script
"""
import os
import re
import sys

# The folders whose sources are checked; tests write records directly on purpose.
CHECKED = ["engine", "commands", "syscommands", "registry", "app", "plugins"]
# The units that own a record's value.
OWNERS = {
    "engine/vars/variables.cpp", "engine/vars/array_vars.cpp", "engine/vars/byte_values.cpp", "engine/eval/setvar.cpp",
    "engine/vars/kept_forms.cpp", "engine/vars/memory_guard.cpp",
}
OWNER_FOLDERS = ("engine/values/",)
SOURCES = (".c", ".cc", ".cpp", ".h", ".hpp")
VAL = r"[A-Za-z_][A-Za-z_0-9]*(?:\[[^]]*\])?\s*->\s*val\b"
WRITES = [
    re.compile(VAL + r"\s*(?:=(?!=)|\+=|-=)"),
    re.compile(r"(?<![&\w)\]])&\s*" + VAL),
    re.compile(VAL + r"\s*\[[^]]*\]\s*=(?!=)"),
    re.compile(VAL + r"\s*\+\+|\+\+\s*" + VAL),
    re.compile(r"\b(?:free|realloc|heapstr_free|mem(?:cpy|move|set)|str(?:n?cpy|n?cat))\s*\(\s*" + VAL),
    re.compile(r"\b(?:mem(?:cpy|move)|str(?:n?cpy))\s*\(\s*\(?\s*" + VAL + r"\s*\+"),
]
COMMENT = re.compile(r"//.*$")


def writes_in(path):
    found = []
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            code = COMMENT.sub("", line)
            if any(w.search(code) for w in WRITES):
                found.append((number, line.strip()))
    return found


def violations(root):
    found = []
    for folder in CHECKED:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for f in sorted(files):
                if not f.endswith(SOURCES):
                    continue
                source = os.path.relpath(os.path.join(base, f), root).replace(os.sep, "/")
                if source in OWNERS or source.startswith(OWNER_FOLDERS):
                    continue
                for number, line in writes_in(os.path.join(root, source)):
                    found.append(f"{source}:{number}: writes a record's value directly: {line}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(os.path.abspath(root))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} direct write(s) of a value outside the engine's value and variable units "
              "(use the routines of engine/vars/variables.h)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
