#!/usr/bin/env python3
"""Runs a table of short scripts through the runner and compares standard
output byte for byte and the exit status.

usage: script_cases.py ZEMLO TABLE.py

TABLE.py defines CASES, a list of (name, script, expected_stdout, status). It
may use `out` and `arity` below, which every table would otherwise write again.
Each script is one failure path: an error ends a script, so each gets its own
run instead of a near-copy file of its own.
"""
import os
import subprocess
import sys
import tempfile

# Seconds a case may run before it counts as a hang: only a run that would
# never end takes this long, even in a sanitizer build on a busy machine.
PATIENCE = 240


def out(*lines):
    """Standard output of the given lines, each ended as the console ends it."""
    return "".join(line + "\r\n" for line in lines)


def arity(name, *words):
    """The report of a command called with the wrong number of words."""
    args = "".join(f"{i}:\t{w}\r\n" for i, w in enumerate((name,) + words))
    return (f"Wrong number of args ({len(words) + 1}) for '{name}' in root\r\n\r\nArg\tValue\r\n" + args
            + f"\r\nArguments may need enclosing [] {{}} or \"\". Try: help {name}\r\n")


def load_table(table):
    """The names a case table defines, CASES among them."""
    scope = {"out": out, "arity": arity}
    with open(table, encoding="utf-8") as f:
        exec(compile(f.read(), table, "exec"), scope)
    return scope


def main():
    zemlo, table = os.path.abspath(sys.argv[1]), sys.argv[2]
    scope = load_table(table)
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
        for name, script, expected, status in scope["CASES"]:
            path = os.path.join(work, "case.zem")
            with open(path, "wb") as f:
                f.write(script.encode("latin-1"))
            run = subprocess.run([zemlo, path], stdin=subprocess.DEVNULL, capture_output=True,
                                 timeout=PATIENCE, cwd=work, env=env)
            got = run.stdout.decode("latin-1")
            if got != expected or run.returncode != status:
                failed += 1
                print(f"FAIL {name}")
                print(f"  script:   {script!r}")
                print(f"  expected: {expected!r} (status {status})")
                print(f"  actual:   {got!r} (status {run.returncode})")
                if run.stderr:
                    print(f"  stderr:   {run.stderr.decode('latin-1')[:400]!r}")
    total = len(scope["CASES"])
    print(f"{total - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
