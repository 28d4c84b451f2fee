#!/usr/bin/env python3
"""Nesting far deeper than any script needs: each run must end in the
system's own error message with a non-zero exit status, without a crash, a
sanitizer report or a multi-gigabyte peak of memory. Braces nested as plain
data are valid text and must run through.

usage: deep_nesting.py ZEMLO
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

N = 100000
# A peak far above what these scripts need once their nesting is bounded, far
# below what holding a copy of the text at every level takes.
MAX_RSS_KB = 1 << 20
# Only a hang comes near this; the test's own time-out is longer.
PATIENCE = 250


def nested_procs(depth):
    """proc p0 {} {proc p1 {} {... puts deep ...}; p1}; p0"""
    opens = "".join("proc p%d {} {" % i for i in range(depth))
    closes = "".join("}; p%d" % i for i in range(depth - 1, -1, -1))
    return opens + "puts deep" + closes


TOO_DEEP = r"eval: Nesting too deep \(\d+ levels\) at level \d+ in \S+ \r\n"
START = "puts start\n"

# (name, script, pattern the standard output must match in full, exit status
# or None for any non-zero one). A message longer than the reporter keeps is
# cut after 1024 characters and ends in a blank.
CASES = [
    ("brackets", START + "puts " + "[" * N + "list x" + "]" * N + "\nputs end\n",
     "start\r\n" + TOO_DEEP, None),
    ("procs defined and called inside each other", START + nested_procs(N) + "\nputs end\n",
     "start\r\n" + TOO_DEEP, None),
    ("braces as nested bodies", START + "if 1 {" * N + "puts deep" + "}" * N + "\nputs end\n",
     "start\r\n" + TOO_DEEP, None),
    ("braces as data", START + "set a " + "{" * N + "x" + "}" * N + "\nputs $a\nputs end\n",
     re.escape("start\r\n" + "{" * (N - 1) + "x" + "}" * (N - 1) + "\r\nend\r\n"), 0),
    ("parentheses read by the preprocessor",
     START + "puts [expr {" + "(" * N + "1+2" + ")" * N + "}]\nputs end\n",
     r"Preprocessor: Failed to decompose expression '\(+ ", None),
    ("parentheses at run time",
     START + "set e {" + "(" * N + "1+2" + ")" * N + "}\nputs [expr $e]\nputs end\n",
     r"start\r\nexpr: Failed to decompose expression '\(+ ", None),
    ("dollar chain", "set a a\n" + START + "puts " + "$" * N + "a\nputs end\n",
     r"start\r\n\(2\) eval: No variable reference to '\$+ ", None),
    ("proc recursion", "proc r {n} {r [+ $n 1]}\n" + START + "r 0\nputs end\n",
     r"start\r\nStack overflow in proc 'r' at level \d+ \(check recursion\) in r \r\n", None),
    ("nested eval", START + "eval " + "{eval " * N + "{puts deep}" + "}" * N + "\nputs end\n",
     "start\r\n" + TOO_DEEP, None),
    ("eval of itself", "set s {eval $s}\n" + START + "eval $s\nputs end\n",
     "start\r\n" + TOO_DEEP, None),
]

SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|AddressSanitizer:DEADLYSIGNAL")


def run_case(zemlo, name, script, pattern, status):
    """Returns a list of problems, empty when the case passes."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "case.zem")
        with open(path, "w", encoding="latin-1") as f:
            f.write(script)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
        with open(os.path.join(work, "out"), "w+b") as out, open(os.path.join(work, "err"), "w+b") as err:
            proc = subprocess.Popen([zemlo, path], stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    cwd=work, env=env)
            timer = threading.Timer(PATIENCE, proc.kill)
            timer.start()
            _, wait_status, usage = os.wait4(proc.pid, 0)
            timer.cancel()
            proc.returncode = os.waitstatus_to_exitcode(wait_status)
            out.seek(0)
            err.seek(0)
            stdout = out.read().decode("latin-1")
            stderr = err.read().decode("latin-1", "replace")
    problems = []
    code = proc.returncode
    if code < 0:
        problems.append("ended by signal %d" % -code)
    elif status is None and code == 0:
        problems.append("exit status 0 after the error")
    elif status is not None and code != status:
        problems.append("exit status %d, expected %d" % (code, status))
    if not re.fullmatch(pattern, stdout, re.S):
        problems.append("standard output %r does not match %r" % (stdout[:300], pattern[:120]))
    if SANITIZER.search(stderr):
        problems.append("sanitizer report: " + stderr[:2000])
    if usage.ru_maxrss > MAX_RSS_KB:
        problems.append("peak memory %d MB" % (usage.ru_maxrss // 1024))
    return problems


def main():
    zemlo = os.path.abspath(sys.argv[1])
    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda c: (c[0], run_case(zemlo, *c)), CASES))
    failed = 0
    for name, problems in results:
        print(("FAIL " if problems else "ok   ") + name)
        for p in problems:
            print("     " + p)
        failed += bool(problems)
    print("%d passed, %d failed" % (len(CASES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
