#!/usr/bin/env python3
"""Lists every include that points up or across the layers, and fails when there is one.

The folders stand in layers, each including only from the layers below it:
platform, incw, engine, the two command families commands and syscommands
(side by side: neither includes the other), registry (the command table that
lists both), app, plugins, tests. A file may always include from its own folder.

    scripts/check-layers.py [ROOT]   ROOT defaults to the folder above this script
"""
import os
import re
import sys

LAYERS = [
    ["platform"],
    ["incw"],
    ["engine"],
    ["commands", "syscommands"],
    ["registry"],
    ["app"],
    ["plugins"],
    ["tests"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
SOURCES = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def included_folder(root, source, name):
    """The top folder of the file an include names, or None outside the layers."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
    path = beside if os.path.isfile(os.path.join(root, beside)) else os.path.normpath(name)
    top = path.split(os.sep)[0]
    return top if top in RANK else None


def violations(root):
    found = []
    for folder in sorted(RANK):
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for f in sorted(files):
                if not f.endswith(SOURCES):
                    continue
                source = os.path.relpath(os.path.join(base, f), root)
                with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = included_folder(root, source, m.group(1))
                        if target is None or target == folder or RANK[target] < RANK[folder]:
                            continue
                        how = "beside" if RANK[target] == RANK[folder] else "above"
                        found.append(f"{source}:{number}: includes {m.group(1)} ({target}/ stands {how} {folder}/)")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(os.path.abspath(root))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
