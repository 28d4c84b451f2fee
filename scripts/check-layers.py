#!/usr/bin/env python3
"""Lists every include that points up or across the layers, and fails when there is one.

The folders stand in layers, each including only from the layers below it:
platform, incw, then the engine's parts bottom up: engine/values (the value
blocks and their checking), engine/core (the interpreter record, reports,
the records of running handlers, the option and debugging flags), engine/vars
(frames' variables with the forms kept on their values),
engine/numbers (numbers read from texts and the operators on them),
engine/eval (scripts run), engine/expr (expressions, whose operands eval
runs), engine/preprocess (the macro preprocessor), engine (the front: the
interactive loop, plug-ins, the header for handlers) and engine/compiled (the
compiled form of expressions); then the two command families commands and
syscommands (side by side: neither includes the other), registry (the command
table that lists both), app, plugins, tests. A file may always include from
its own folder.

    scripts/check-layers.py [ROOT]          ROOT defaults to the folder above this script
    scripts/check-layers.py --symbols DIR   the same for calls: DIR holds the built
                                            layer libraries libzemlo_LAYER.a (the
                                            last part of the folder's name), and a
                                            symbol one layer uses that a layer above
                                            or beside it defines is listed
"""
import os
import re
import subprocess
import sys

LAYERS = [
    ["platform"],
    ["incw"],
    ["engine/values"],
    ["engine/core"],
    ["engine/vars"],
    ["engine/numbers"],
    ["engine/eval"],
    ["engine/expr"],
    ["engine/preprocess"],
    ["engine"],
    ["engine/compiled"],
    ["commands", "syscommands"],
    ["registry"],
    ["app"],
    ["plugins"],
    ["tests"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
SOURCES = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def layer_of(path):
    """The layer a file (a path from the root) is in, or None outside the layers."""
    parts = path.split(os.sep)
    for n in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:n])
        if folder in RANK:
            return folder
    return None


def included_folder(root, source, name):
    """The layer of the file an include names, or None outside the layers."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
    path = beside if os.path.isfile(os.path.join(root, beside)) else os.path.normpath(name)
    return layer_of(path)


def violations(root):
    found = []
    for folder in sorted(RANK):
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            # A folder that is a layer of its own is walked as that layer.
            dirs[:] = sorted(d for d in dirs if os.path.relpath(os.path.join(base, d), root) not in RANK)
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


def symbols(library, which):
    """The external symbols (mangled) an archive defines or leaves undefined, each with its object."""
    listing = subprocess.run(["nm", "-P", "-A", which, library], capture_output=True, text=True, check=True).stdout
    found = []
    for line in listing.splitlines():
        where, _, rest = line.partition(": ")
        parts = rest.split()
        if len(parts) < 2 or (which == "--defined-only" and parts[1] not in "TDBRVWu"):
            continue
        found.append((where[where.rfind("[") + 1:].rstrip("]"), parts[0]))
    return found


def demangled(name):
    return subprocess.run(["c++filt", name], capture_output=True, text=True).stdout.strip() or name


def call_violations(folder):
    libraries = {layer: os.path.join(folder, f"libzemlo_{layer.split('/')[-1]}.a") for layer in RANK}
    libraries = {layer: path for layer, path in libraries.items() if os.path.isfile(path)}
    defined = {}
    for layer, path in libraries.items():
        for unit, name in symbols(path, "--defined-only"):
            defined.setdefault(name, (layer, unit))
    found = []
    for layer, path in sorted(libraries.items(), key=lambda item: (RANK[item[0]], item[0])):
        for unit, name in symbols(path, "--undefined-only"):
            if name not in defined:
                continue
            target, target_unit = defined[name]
            if target == layer or RANK[target] < RANK[layer]:
                continue
            how = "beside" if RANK[target] == RANK[layer] else "above"
            found.append(f"{layer}/{unit}: calls {demangled(name)} of {target}/{target_unit} "
                         f"({target}/ stands {how} {layer}/)")
    return found


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--symbols":
        found, what = call_violations(sys.argv[2]), "call(s)"
    else:
        root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        found, what = violations(os.path.abspath(root)), "include(s)"
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} {what} against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
