#!/usr/bin/env python3
"""Checks that each program exports, under its plain (C) name, every host
routine that the plug-in section of docs/linux.md lists for plug-ins.

usage: host_exports.py NM LINUX_MD PROGRAM...
"""
import re
import subprocess
import sys


def promised(doc):
    """The routine names in the C block of the plug-in section."""
    text = open(doc, encoding="utf-8").read()
    section = text.split("## Plug-in libraries", 1)[1].split("\n## ", 1)[0]
    block = section.split("```c", 1)[1].split("```", 1)[0]
    return re.findall(r"(\w+)\(", block)


def exported(nm, program):
    out = subprocess.run([nm, "-D", "--defined-only", program], capture_output=True, text=True, check=True)
    return {line.split()[-1] for line in out.stdout.splitlines() if line.strip()}


def main():
    nm, doc, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    names = promised(doc)
    if len(names) < 2:
        print("no routines found in the plug-in section of", doc)
        return 1
    failed = 0
    for program in programs:
        missing = [n for n in names if n not in exported(nm, program)]
        if missing:
            failed += 1
            print(program, "does not export:", " ".join(missing))
    print(len(names), "routines checked in", len(programs), "programs")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
