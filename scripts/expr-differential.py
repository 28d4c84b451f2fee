#!/usr/bin/env python3
"""Differential check of expressions: many generated expressions (integers,
reals, mixed, strings, variables and array elements, bracketed commands,
functions, ternaries, errors) run by two zemlo binaries, their outputs
compared; a change to the expression engine should leave them the same.

    scripts/expr-differential.py OLD NEW [-n COUNT] [-s SEED] [-b BATCH] [--proc]

Each expression is evaluated three times over (a compiled form is made on the
second sight and run from then on) as a braced `expr` argument, as an `if`
condition in expression mode and, when it holds no bracket or quote, as
unbraced `expr` words; each evaluation prints its code, its value or message
and the commands it counted. --proc runs them inside a proc, on its local
variables. Prints the first differing line of each batch that differs.
"""
import argparse
import random
import subprocess
import sys
import tempfile
import os

INTS = ["0", "1", "2", "3", "7", "-1", "-13", "42", "255", "1000", "65536", "9223372036854775807",
        "-9223372036854775808", "9223372036854775808", "4294967295", "012", "08", "0x1F", "+5", "00"]
REALS = ["0.0", "1.5", "-2.25", "0.1", "3.14159265358979", "1e3", "2.5e-3", ".5", "5.", "-0.0", "1e308",
         "123456789.123456789", "0.3333333333333333", "1e-20", "7.0"]
STRS = ['"abc"', '"ABC"', '""', "{}", '"a b"', "{x y}", '"10"', '"1.5"', '" 3"', '"0x10"', "qz", "zq1"]
VARS = ["$a", "$b", "$c", "$r", "$q", "$s", "$e", "$n", "$big", "$arr(1)", "$arr(k)", "$arr($k)",
        "$arr(zz)", "$nope", "$h", "-$a", "$t", "$arr([set k])", "$arr([lindex {1 k} 1])", "$arr([two])"]
BRACKETS = ["[set a]", "[set r]", "[llength {a b c}]", "[string length abcd]", "[expr {$a + 1}]",
            "[set e]", "[set s]", "[incr n]", "[two]", "[none]", "[catch {error x}]", "[list 1]",
            "[string index 123 1]", "[fr]"]
FUNCS1 = ["abs", "int", "round", "sqrt", "sin", "cos", "exp", "log", "floor", "ceil", "double", "nofunc"]
FUNCS2 = ["max", "min", "pow", "fmod", "atan2", "hypot"]
BIN = ["+", "-", "*", "/", "%", "<", "<=", ">", ">=", "==", "!=", "&", "|", "^", "<<", ">>", "&&", "||",
       "eq", "ne", "lt", "gt", "le", "ge"]
UN = ["!", "~", "-"]

VARS_SETUP = r"""
set a 6
set b -4
set c 0
set r 2.5
set q 0.1
set s abc
set e {}
set n 0
set big 9223372036854775807
set h 0x10
set t { 12 }
set k 1
set arr(1) 11
set arr(k) 2.75
set arr(zz) {}
"""
PROCS = r"""
proc two {} {return 2}
proc none {} {return {}}
proc fr {} {return 1.25}
proc show {tag code m before} {
    set after [info cmdcount]
    puts "$tag $code [list $m] [- $after $before]"
}
"""


def operand(rng, depth):
    k = rng.random()
    if depth > 0 and k < 0.25:
        return "(" + expression(rng, depth - 1) + ")"
    if k < 0.40:
        return rng.choice(INTS)
    if k < 0.55:
        return rng.choice(REALS)
    if k < 0.62:
        return rng.choice(STRS)
    if k < 0.85:
        return rng.choice(VARS)
    if k < 0.92:
        return rng.choice(BRACKETS)
    if depth > 0 and k < 0.97:
        return rng.choice(FUNCS1) + "(" + expression(rng, depth - 1) + ")"
    if depth > 0:
        return rng.choice(FUNCS2) + "(" + expression(rng, depth - 1) + ", " + expression(rng, depth - 1) + ")"
    return rng.choice(INTS)


def expression(rng, depth):
    k = rng.random()
    if k < 0.15:
        return rng.choice(UN) + operand(rng, depth)
    if k < 0.22 and depth > 0:
        # Ternary branches are run as scripts: only values that are no command.
        branch = lambda: rng.choice(INTS[:8] + REALS[:4] + ["$a", "$r", "$s", "[two]", "[set b]"])
        return operand(rng, depth) + " ? " + branch() + " : " + branch()
    parts = [operand(rng, depth)]
    for _ in range(rng.randint(1, 3)):
        parts.append(rng.choice(BIN))
        parts.append(operand(rng, depth))
    return " ".join(parts)


def brace_safe(text):
    depth = 0
    for ch in text:
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth < 0:
                return False
    return depth == 0 and "\\" not in text


def script_for(exprs, in_proc=False):
    out = [PROCS] + ([] if in_proc else [VARS_SETUP])
    for i, e in enumerate(exprs):
        for round_ in range(3):
            tag = "%d.%d" % (i, round_)
            # expr with the expression braced: compiled on its second sight.
            out.append("set n 0; set before [info cmdcount]; set code [catch {expr {%s}} m]; "
                       "show %s.b $code $m $before" % (e, tag))
            # A condition in expression mode.
            out.append("option expression on; set n 0; set before [info cmdcount]; "
                       "set code [catch {if {%s} {set m yes} else {set m no}} m]; option expression off; "
                       "show %s.i $code $m $before" % (e, tag))
        # expr unbraced: the words substituted first (shapes).
        if "[" not in e and "\"" not in e:
            for round_ in range(3):
                out.append("set n 0; set before [info cmdcount]; set code [catch {expr %s} m]; "
                           "show %d.%d.u $code $m $before" % (e, i, round_))
    if in_proc:
        # The same inside a proc, on its local variables.
        return (PROCS + "proc body {} {\n" + VARS_SETUP + "\n".join(out[1:]) + "\n}\nbody\nputs end\n")
    return "\n".join(out) + "\nputs end\n"


def run(zemlo, path):
    try:
        # In the scratch folder: a generated script may write a file.
        r = subprocess.run([zemlo, path], stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                           cwd=os.path.dirname(path))
    except subprocess.TimeoutExpired:
        return "TIMEOUT", 0
    return (r.stdout[:2000000].decode(errors="replace") + "\n--stderr--\n" +
            r.stderr[:200000].decode(errors="replace")), r.returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old", help="the zemlo binary compared against")
    ap.add_argument("new", help="the zemlo binary checked")
    ap.add_argument("-n", type=int, default=2000, help="expressions generated (default 2000)")
    ap.add_argument("-s", type=int, default=1, help="random seed (default 1)")
    ap.add_argument("-b", type=int, default=100, help="expressions per script run (default 100)")
    ap.add_argument("--proc", action="store_true", help="evaluate inside a proc, on local variables")
    args = ap.parse_args()
    args.old, args.new = os.path.abspath(args.old), os.path.abspath(args.new)
    rng = random.Random(args.s)
    exprs = []
    while len(exprs) < args.n:
        e = expression(rng, 2)
        if brace_safe(e):
            exprs.append(e)
    bad = 0
    with tempfile.TemporaryDirectory() as work:
        for start in range(0, len(exprs), args.b):
            batch = exprs[start:start + args.b]
            path = os.path.join(work, "batch.zem")
            with open(path, "w") as f:
                f.write(script_for(batch, args.proc))
            old, old_rc = run(args.old, path)
            new, new_rc = run(args.new, path)
            if old == new and old_rc == new_rc:
                continue
            bad += 1
            ol, nl = old.splitlines(), new.splitlines()
            for k in range(max(len(ol), len(nl))):
                a = ol[k] if k < len(ol) else "<none>"
                b = nl[k] if k < len(nl) else "<none>"
                if a != b:
                    idx = a.split(" ")[0].split(".")[0]
                    which = batch[int(idx)] if idx.isdigit() and int(idx) < len(batch) else "?"
                    print("batch %d line %d differs\n  expr: %s\n  old:  %s\n  new:  %s" % (
                        start // args.b, k, which, a[:300], b[:300]))
                    break
            if old_rc != new_rc:
                print("batch %d exit %d vs %d" % (start // args.b, old_rc, new_rc))
    lines = sum(1 for _ in exprs)
    print("%d expressions in %d batches, %d batches differ" % (lines, (len(exprs) + args.b - 1) // args.b, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
