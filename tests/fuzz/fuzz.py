#!/usr/bin/env python3
"""Robustness fuzzer for the zemlo runner (kept by hand, not run by CI).

Mutates the scripts under tests/scripts and generates random token soup, runs
each input through the runner with a time limit and standard input from
/dev/null, and keeps every input that ends in a signal, a sanitizer report, an
assertion or a hang.

usage: fuzz.py [-z ZEMLO] [-o OUTDIR] [-n RUNS] [-j JOBS] [-t SECONDS] [-s SEED]
       fuzz.py --replay FILE...     (run saved inputs again and show the verdict)
"""
import argparse
import glob
import hashlib
import os
import random
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Pieces of the language that steer the tokeniser, the preprocessor and eval
# into their less travelled paths.
SOUP = [
    "{", "}", "[", "]", "\"", "\\", "$", "(", ")", ";", "\n", " ", "\t", "\r",
    "{*}", "$$", "${", "$(", "$::", "::", "#", "\\\n", "\\ ", "\"\"", "{}",
    "[]", "$a(", "$a()", "$a(1)", "$a(1).b", "$s.m", "a::b", ":::", "\x00",
    "\x80", "\xff", "\xc3\xa9", "\r\r", "0x", "0xffffffffffffffffffff", "&h",
    "&hFFFFFFFFFFFFFFFF", "0b", "&b", "0o", "99999999999999999999999999",
    "-9223372036854775808", "9223372036854775807", "1e308", "1e-400", ".5",
    "-", "+", "*", "/", "%", "**", "&&", "||", "!", "==", "<", ">", "?", ":",
    "calc(", "expr(", "calc ", "expr ", "(1+2)", "#define ", "#undef ",
    "#ifdef ", "#ifndef ", "#if ", "#else", "#endif", "#exit", "#echo ",
    "#deflist ", "#exec ", "#__LINE__", "#__FILE__", "#__DATE__", "#__USER__",
    "@", "@0", "@9", "@-1", "-nocomplain", "-code", "-var", "-nonewline",
    "-novariables", "-nocommands", "-quiet", "args", "{a b}", "{{a} b}",
]
COMMANDS = [
    "set", "puts", "proc", "return", "upvar", "uplevel", "level", "subst",
    "escape", "unescape", "unwrap", "util", "variable", "exit", "if", "while",
    "for", "foreach", "switch", "catch", "try", "eval", "expr", "calc",
    "incr", "append", "lappend", "list", "llength", "lindex", "lrange",
    "string", "format", "array", "dict", "struct", "item", "let", "assert",
    "error", "break", "continue", "goto", "gosub", "halt", "resume", "option",
    "++", "--", "+", "-", "*", "/", "==", "!=", "<", ">", "?", "eq", "ne",
    "stack", "store", "info", "rename", "unset", "trace", "debug", "vars",
    "interp", "source", "open", "close", "gets", "read", "file", "after",
    "do", "until", "sub", "call", "unknown", "on_error", "lib", "var",
    "loop", "floop", "on", "K", "goto_block", "vwait", "pipe", "apply", "expand",
    "die", "stop", "precision", "ftoa", "atof", "ceil", "max", "min", "decr", "+++",
    "funct", "arity", "elseif", "else", "then", "default", "finally", "-glob",
    "-regexp", "-exact", "-nocase",
    "new", "=>", "->", "=>>", "<=>", "@>", "addressof", "addressofb", "strptr",
    "ofaddress", "ofaddressb", "setb", "sizeof", "malloc", "free", "memcpy",
    "memset", "sysfree", "tab", "filter", "content", "sc", "makestr", "map",
    "mid", "setl", "setr", "setc", "range", "randomstr", "-init", "-value", "-t",
]


def rand_word(rng):
    r = rng.random()
    if r < 0.35:
        return rng.choice(SOUP)
    if r < 0.6:
        return rng.choice(COMMANDS)
    if r < 0.7:
        return str(rng.choice([0, 1, -1, 255, 2**31 - 1, 2**31, -2**31 - 1,
                               2**63 - 1, 2**63, -2**63, 2**64, 10**30]))
    if r < 0.75:
        return rng.choice("abcxyz") * rng.choice([1, 2, 300, 5000, 70000])
    if r < 0.85:
        return "".join(rng.choice("abc_.:$[]{}()\"\\ 019#;") for _ in range(rng.randint(1, 12)))
    return bytes(rng.randrange(256) for _ in range(rng.randint(1, 4))).decode("latin-1")


def soup(rng):
    out = []
    for _ in range(rng.randint(1, 60)):
        out.append(rand_word(rng))
        if rng.random() < 0.5:
            out.append(" ")
    text = "".join(out)
    if rng.random() < 0.1:
        depth = rng.choice([50, 500, 3000, 10500])
        o, c = rng.choice([("[", "]"), ("{", "}"), ("[set x ", "]"), ("{*}[list ", "]"),
                           ("\"[", "]\""), ("(", ")"), ("$a(", ")"), ("calc(", ")")])
        text = o * depth + text + c * rng.choice([0, depth, depth // 2])
    if rng.random() < 0.1:
        text += rng.choice(["\\", "\\\r", "$", "[", "{", "\"", "#", "\r", "$a(", "${"])
    return text


MAX_MUTANT = 40000


def mutate(rng, seed):
    data = list(seed)
    for _ in range(rng.randint(1, 8)):
        op = rng.random()
        pos = rng.randint(0, len(data))
        if op < 0.3:
            data[pos:pos] = list(rand_word(rng))
        elif op < 0.5 and data:
            del data[pos:pos + rng.randint(1, 20)]
        elif op < 0.6 and data:
            a = rng.randrange(len(data))
            chunk = data[a:a + rng.randint(1, 200)]
            data[pos:pos] = chunk * rng.choice([1, 2, 50])
        elif op < 0.75 and data:
            data[min(pos, len(data) - 1)] = rng.choice("{}[]\"\\$();\n\r\x00\xff ")
        elif op < 0.85:
            data[pos:pos] = list(soup(rng))
        else:
            data = data[:pos]
    # Nesting thousands deep in a long text only measures the tokeniser's
    # rescans (each level reads the rest of the text); keep mutants short.
    return "".join(data[:MAX_MUTANT])


def load_seeds():
    seeds = []
    for path in glob.glob(os.path.join(ROOT, "tests", "scripts", "**", "*.zem"), recursive=True):
        with open(path, "rb") as f:
            seeds.append(f.read().decode("latin-1"))
    for table in glob.glob(os.path.join(ROOT, "tests", "scripts", "**", "*.cases.py"), recursive=True):
        scope = {}
        try:
            with open(table, encoding="utf-8") as f:
                exec(compile(f.read(), table, "exec"), scope)
            seeds.extend(case[1] for case in scope.get("CASES", []))
        except Exception:
            pass
    return seeds or ["puts hello\n"]


# Inputs never start programs, change the environment or wait on the clock:
# unknown commands stay errors, and an input that names such a command is
# drawn again.
PREAMBLE = "option autoexec off\n"
STARTS_PROGRAMS = re.compile(r"(?<![\w@>=#-])(@|exec|shell|spawn|elevate|autoexec|setenv|sleep|waitkey)(?![\w>])")


def draw(rng, seeds):
    for _ in range(100):
        text = soup(rng) if rng.random() < 0.4 else mutate(rng, rng.choice(seeds))
        if not STARTS_PROGRAMS.search(text):
            return text
    return "puts hello\n"


SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|Assertion .* failed|"
                       r"AddressSanitizer:DEADLYSIGNAL|terminate called")


def run_one(zemlo, text, seconds):
    """Returns (verdict, detail): verdict is None for a clean run."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "case.zem")
        with open(path, "wb") as f:
            f.write(text.encode("latin-1"))
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"),
                   ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:symbolize=1",
                   UBSAN_OPTIONS="print_stacktrace=1")
        try:
            run = subprocess.run([zemlo, path], stdin=subprocess.DEVNULL, capture_output=True,
                                 timeout=seconds, cwd=work, env=env)
        except subprocess.TimeoutExpired:
            return "hang", ""
    err = run.stderr.decode("latin-1", "replace")
    if SANITIZER.search(err):
        return "sanitizer", err
    # Internal misuse ends the process through fatal_exit; no script may reach it.
    fatal = re.search(rb"FATAL[^\n]*|makestr in != NULL", run.stdout)
    if fatal:
        return "fatal_exit", fatal.group(0).decode("latin-1")
    if run.returncode < 0:
        return "signal %d" % -run.returncode, err
    return None, err


def signature(verdict, detail):
    """Groups findings by kind and the first frames in our own code."""
    frames = re.findall(r"#\d+ 0x[0-9a-f]+ in (\S+) (\S+)", detail)
    ours = [f"{fn}@{os.path.basename(loc).split(':')[0]}" for fn, loc in frames
            if "/work/" in loc][:3]
    kind = re.search(r"ERROR: \w+: ([\w-]+)|runtime error: ([^\n]{0,60})", detail)
    label = next((g for g in kind.groups() if g), "") if kind else ""
    return f"{verdict}|{label}|{'<'.join(ours)}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-z", "--zemlo", default=os.path.join(ROOT, "build-asan", "bin", "zemlo"))
    ap.add_argument("-o", "--out", default=os.path.join(ROOT, "build-asan", "fuzz-findings"))
    ap.add_argument("-n", "--runs", type=int, default=2000)
    ap.add_argument("-j", "--jobs", type=int, default=4)
    ap.add_argument("-t", "--timeout", type=float, default=5.0)
    ap.add_argument("-s", "--seed", type=int, default=None)
    ap.add_argument("--replay", nargs="*")
    args = ap.parse_args()

    if args.replay:
        for path in args.replay:
            with open(path, "rb") as f:
                verdict, detail = run_one(args.zemlo, f.read().decode("latin-1"), args.timeout)
            print(f"{path}: {verdict or 'clean'}")
            if verdict:
                print(detail[:3000])
        return 0

    seed = args.seed if args.seed is not None else random.randrange(2**32)
    print(f"seed {seed}", flush=True)
    seeds = load_seeds()
    os.makedirs(args.out, exist_ok=True)
    seen = {}

    def case(i):
        rng = random.Random(seed * 1000003 + i)
        text = PREAMBLE + draw(rng, seeds)
        return text, run_one(args.zemlo, text, args.timeout)

    with ThreadPoolExecutor(args.jobs) as pool:
        for text, (verdict, detail) in pool.map(case, range(args.runs)):
            if not verdict:
                continue
            sig = signature(verdict, detail)
            seen[sig] = seen.get(sig, 0) + 1
            if seen[sig] > 3:
                continue
            name = hashlib.sha1(text.encode("latin-1")).hexdigest()[:12]
            with open(os.path.join(args.out, name + ".zem"), "wb") as f:
                f.write(text.encode("latin-1"))
            with open(os.path.join(args.out, name + ".log"), "w") as f:
                f.write(sig + "\n" + detail)
            if seen[sig] == 1:
                print(f"new: {sig} -> {name}.zem", flush=True)
    print("findings by kind:")
    for sig, n in sorted(seen.items(), key=lambda kv: -kv[1]):
        print(f"  {n:5}  {sig}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
