#!/usr/bin/env python3
"""Seeded fuzzing of the interpreter's text routines in process: eval, the
preprocessor, the expression engine and the tokeniser (see zemlo_fuzz.cpp).

First the kept corpus (tests/fuzz/corpus: inputs that once found faults) is
replayed, then RUNS inputs made from SEED: mutations of the script tests,
random token soup drawn from the command names the driver's interpreter
holds (so the words grow as command families land), and whole scripts aimed
at hooks, limits, completion codes, the preprocessor and structures of many
members (fuzz_aimed.py). Every input runs with budgets of steps and of
processor time, a memory limit and a patience (zemlo_fuzz.cpp,
fuzz_memory.cpp, fuzz_main.cpp), in a private temporary folder that is also
its home, with the commands that reach outside the process withheld
(fuzz_sandbox.cpp).

A finding (a sanitizer report, a crash, a leak, an internal fatal exit, an
input that outlives its patience or its memory, or a failure that passed as
a success: a command that reported an error, or met a refused allocation,
and its script went on as if it had not, fuzz_failures.cpp) is printed with
its input and saved under OUTDIR; the run then fails. The same SEED and RUNS
make the same inputs.

A saved finding, once mended, joins the corpus: copy it into tests/fuzz/corpus
under a name that says what it found.

usage: fuzz.py --driver ZEMLO_FUZZ [-n RUNS] [-s SEED] [-j JOBS] [-o OUTDIR]
               [--corpus DIR] [--patience SCRIPT_SECONDS OTHER_SECONDS]
       fuzz.py --driver ZEMLO_FUZZ --replay FILE...
       fuzz.py --driver ZEMLO_FUZZ --shrink FILE...   (each into FILE.min)
"""
import argparse
import glob
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import script_cases  # noqa: E402  (the case tables' loader)
from fuzz_aimed import Aimed  # noqa: E402
from fuzz_shrink import shrink_all  # noqa: E402
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")
ROUTINES = ["eval", "preprocess and eval", "expression", "normalise", "decompose",
            "number literals", "tokens"]
# Routines that run scripts end within their budgets of steps and time
# unless one step runs on; the others have nothing to stop them but must end.
# Either way an input that outlives its patience is a finding. The patience
# is the driver's processor time, so that a loaded machine does not make a
# slow input look endless; on the clock the driver waits WALL_TIMES as long.
SCRIPT_PATIENCE = 30
OTHER_PATIENCE = 60
WALL_TIMES = 6           # as in fuzz_main.cpp
# The driver's exit statuses (fuzz_main.cpp, fuzz_failures.h, fuzz_memory.h).
TIMED_OUT = 3
LEAKED = 4
FAILURE_PASSED = 5
MEMORY_OVERRUN = 6
LEAK_CHECK_EVERY = 100   # as in fuzz_main.cpp
# Of the generated inputs, the share of whole aimed scripts.
AIMED_SHARE = 0.35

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
    "elseif", "else", "then", "default", "finally", "-glob", "-regexp", "-exact", "-nocase",
    "%", "%*s", "%I64d", "%n", "%ls", "-decode", "-init", "-value", "-t",
]
NUMBERS = [0, 1, -1, 255, 2**31 - 1, 2**31, -2**31 - 1, 2**63 - 1, 2**63, -2**63, 2**64, 10**30]
# Nesting thousands deep in a long text only measures the tokeniser's rescans
# (each level reads the rest of the text); mutants stay short.
MAX_MUTANT = 40000
EXPRESSION = re.compile(r"(?:expr|calc)\s+\{([^{}\n]*)\}|\[(?:expr|calc) ([^\[\]\n]*)\]")


class Words:
    def __init__(self, commands):
        self.commands = commands or ["puts"]

    def word(self, rng):
        r = rng.random()
        if r < 0.35:
            return rng.choice(SOUP)
        if r < 0.6:
            return rng.choice(self.commands)
        if r < 0.7:
            return str(rng.choice(NUMBERS))
        if r < 0.75:
            return rng.choice("abcxyz") * rng.choice([1, 2, 300, 5000])
        if r < 0.85:
            return "".join(rng.choice("abc_.:$[]{}()\"\\ 019#;") for _ in range(rng.randint(1, 12)))
        return bytes(rng.randrange(256) for _ in range(rng.randint(1, 4))).decode("latin-1")

    def soup(self, rng):
        out = []
        for _ in range(rng.randint(1, 60)):
            out.append(self.word(rng))
            if rng.random() < 0.5:
                out.append(" ")
        text = "".join(out)
        if rng.random() < 0.1:
            depth = rng.choice([50, 500, 3000])
            o, c = rng.choice([("[", "]"), ("{", "}"), ("[set x ", "]"), ("{*}[list ", "]"),
                               ("\"[", "]\""), ("(", ")"), ("$a(", ")"), ("calc(", ")")])
            text = o * depth + text + c * rng.choice([0, depth, depth // 2])
        if rng.random() < 0.1:
            text += rng.choice(["\\", "\\\r", "$", "[", "{", "\"", "#", "\r", "$a(", "${"])
        return text

    def mutate(self, rng, seed):
        data = list(seed)
        for _ in range(rng.randint(1, 8)):
            op = rng.random()
            pos = rng.randint(0, len(data))
            if op < 0.3:
                data[pos:pos] = list(self.word(rng))
            elif op < 0.5 and data:
                del data[pos:pos + rng.randint(1, 20)]
            elif op < 0.6 and data:
                a = rng.randrange(len(data))
                chunk = data[a:a + rng.randint(1, 200)]
                data[pos:pos] = chunk * rng.choice([1, 2, 50])
            elif op < 0.75 and data:
                data[min(pos, len(data) - 1)] = rng.choice("{}[]\"\\$();\n\r\x00\xff ")
            elif op < 0.85:
                data[pos:pos] = list(self.soup(rng))
            else:
                data = data[:pos]
        return "".join(data[:MAX_MUTANT])


def load_seeds():
    """The script tests (files and case tables), and the expressions in them."""
    scripts = []
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "scripts", "**", "*.zem"), recursive=True)):
        with open(path, "rb") as f:
            scripts.append(f.read().decode("latin-1"))
    for table in sorted(glob.glob(os.path.join(ROOT, "tests", "scripts", "**", "*.cases.py"), recursive=True)):
        try:
            scope = script_cases.load_table(table)
            scripts.extend(case[1] for case in scope.get("CASES", []) if len(case[1]) <= MAX_MUTANT)
        except Exception:
            pass
    scripts = scripts or ["puts hello\n"]
    expressions = [e for s in scripts for m in EXPRESSION.finditer(s) for e in m.groups() if e]
    return scripts, expressions or ["1+2*3"]


def make_input(words, aimed, seeds, seed, i):
    rng = random.Random(seed * 1000003 + i)
    if rng.random() < AIMED_SHARE:
        routine, text = aimed.make(rng)
        return bytes([routine]) + text.encode("latin-1")
    routine = rng.choice([0, 0, 1, 1, 2, 3, 4, 5, 6])
    scripts, expressions = seeds
    pool = expressions if routine in (2, 3, 4) else scripts
    text = words.soup(rng) if rng.random() < 0.4 else words.mutate(rng, rng.choice(pool))
    return bytes([routine]) + text.encode("latin-1")


# What the sanitizer says when the process took more memory than the run
# allows, past the input's own limit (fuzz_memory.cpp), which refuses the
# allocations a script asks for before it comes to this.
OUT_OF_MEMORY = re.compile(r"SUMMARY: AddressSanitizer: (out-of-memory|allocation-size-too-big|rss-limit-exceeded)|"
                           r"rss limit exhausted")
SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)[^\n]*|runtime error:[^\n]*|"
                       r"AddressSanitizer:DEADLYSIGNAL|terminate called[^\n]*|Assertion [^\n]* failed")


def sandbox_env(home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               TMPDIR=home, TMP=home, TEMP=home)
    # A huge request gets no memory instead of ending the run, as it would on
    # a machine without that much (the input's own limit, 640 MB of live
    # blocks, refuses it first); a process past 1.5 GB is a finding (no input
    # gets that far within its limit, and the machine is shared).
    env["ASAN_OPTIONS"] = ":".join(filter(None, [
        os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=1", "abort_on_error=1",
        "allocator_may_return_null=1", "max_allocation_size_mb=1024", "hard_rss_limit_mb=1536",
        "symbolize=1"]))
    env["UBSAN_OPTIONS"] = ":".join(filter(None, [
        os.environ.get("UBSAN_OPTIONS", ""), "print_stacktrace=1", "halt_on_error=1"]))
    return env


class Runner:
    def __init__(self, driver, work, patience):
        self.driver = os.path.abspath(driver)
        self.work = work
        self.patience = patience
        self.findings = []   # (input path, verdict, detail)

    def sandbox(self, name):
        home = os.path.join(self.work, "sandbox-" + name)
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        return home

    def run_batch(self, name, files, must_end=False):
        """Runs files through one driver, starting it again after an input
        that ended it, and records what ended it. With must_end (the corpus:
        inputs that are known to end) every input has the long patience and
        one that outlives it is a finding."""
        patience = [self.patience[1]] * 2 if must_end else self.patience
        start = 0
        while start < len(files):
            home = self.sandbox(name)
            listing = os.path.join(self.work, name + ".list")
            status = os.path.join(self.work, name + ".status")
            with open(listing, "w") as f:
                f.write("\n".join(files[start:]) + "\n")
            if os.path.exists(status):
                os.remove(status)
            err_path = os.path.join(self.work, name + ".stderr")
            with open(err_path, "wb") as err:
                run = subprocess.run([self.driver, "--batch", listing, status] + [str(p) for p in patience],
                                     stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=err, cwd=home,
                                     env=sandbox_env(home))
            if run.returncode == 0:
                return
            try:
                with open(status) as f:
                    at = start + int(f.read().strip() or 0)
            except (OSError, ValueError):
                at = start
            with open(err_path, "rb") as f:
                detail = f.read()[-20000:].decode("latin-1", "replace")
            if run.returncode == LEAKED:
                self.find_leaks(files[at - (at - start) % LEAK_CHECK_EVERY:at + 1], detail)
                start = at + 1
                continue
            self.findings.append((files[at], verdict_of(run.returncode, detail), detail))
            start = at + 1

    def find_leaks(self, stretch, detail):
        """Runs each input of a stretch that leaked on its own: those that
        leak alone are the findings, else the stretch's last input stands
        for it."""
        leaky = [path for path in stretch if self.replay_alone(path)[0] != 0]
        for path in leaky or stretch[-1:]:
            self.findings.append((path, "leaked memory" if leaky else
                                  "leaked memory within %d inputs up to this one" % len(stretch), detail))

    def replay_alone(self, path):
        """The verdict of one input run on its own, with the long patience,
        and everything it printed."""
        home = self.sandbox("replay-%d" % threading.get_ident())
        listing = os.path.join(home, "one.list")
        with open(listing, "w") as f:
            f.write(path + "\n")
        patience = [str(self.patience[1])] * 2
        try:
            run = subprocess.run([self.driver, "--batch", listing, os.path.join(home, "one.status")] + patience,
                                 stdin=subprocess.DEVNULL, capture_output=True, cwd=home,
                                 env=sandbox_env(home), timeout=self.patience[1] * (WALL_TIMES + 1))
        except subprocess.TimeoutExpired:
            return TIMED_OUT, "the driver itself did not end"
        out = run.stdout.decode("latin-1", "replace")
        err = run.stderr.decode("latin-1", "replace")
        fatal = re.search(r"FATAL[^\r\n]*|makestr in != NULL", out)
        return run.returncode, (fatal.group(0) + "\n" if fatal else "") + err


def verdict_of(code, detail):
    return "ran out of memory" if OUT_OF_MEMORY.search(detail) else describe(code)


def describe(code):
    if code == TIMED_OUT:
        return "did not end"
    if code == FAILURE_PASSED:
        return "a failure passed as success"
    if code == MEMORY_OVERRUN:
        return "ran past its memory limit outside any script"
    if code < 0:
        return "ended by signal %d" % -code
    return "ended with status %d" % code


PASSED = re.compile(r"zemlo_fuzz: ((?:failure passed as success|completion code passed over): [^\n]*)")


def failure_kind(how):
    """A failure that passed, by the commands it passed through and the
    start of its report (to its first colon, three words at most), not by where the script
    went next nor by the words and numbers in the report."""
    how = re.sub(r"; the script (went on to .*|ended with 0)$", "", how)
    how = re.sub(r'"([^"]*)"', lambda m: '"%s"' % " ".join(m.group(1).split(":")[0].split()[:3]), how)
    return re.sub(r"\d+", "N", how)


def signature(verdict, detail):
    """Groups findings by kind and the first frames in our own code."""
    frames = re.findall(r"#\d+ 0x[0-9a-f]+ in (\S+) (\S+)", detail)
    ours = ["%s@%s" % (fn, os.path.basename(loc).split(":")[0]) for fn, loc in frames
            if ROOT in loc][:3]
    passed = PASSED.search(detail)
    kind = SANITIZER.search(detail)
    kind = failure_kind(passed.group(1)) if passed else kind.group(0)[:80] if kind else ""
    return "%s|%s|%s" % (verdict, kind, "<".join(ours))


def excerpt(report, lines=80):
    """The start of a report, from its first error line, without the memory map."""
    kept = [l for l in report.splitlines() if not re.match(r"\s*0x[0-9a-f]+-0x[0-9a-f]+", l)]
    first = next((k for k, l in enumerate(kept) if SANITIZER.search(l) or "zemlo_fuzz:" in l
                  or "ERROR:" in l or "FATAL" in l), 0)
    return "\n".join(kept[first:first + lines])


def shown(data, limit=4000):
    text = data[1:].decode("latin-1")
    more = "" if len(text) <= limit else " ... (%d characters in all)" % len(text)
    return "routine %d (%s), text %r%s" % (data[0] % len(ROUTINES), ROUTINES[data[0] % len(ROUTINES)],
                                           text[:limit], more)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", required=True, help="the zemlo_fuzz program")
    ap.add_argument("-n", "--runs", type=int, default=2000, help="generated inputs after the corpus")
    ap.add_argument("-s", "--seed", type=int, default=1)
    ap.add_argument("-j", "--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    ap.add_argument("-o", "--out", default=None, help="where findings are saved")
    ap.add_argument("--corpus", default=CORPUS, help="inputs replayed first")
    ap.add_argument("--patience", type=int, nargs=2, default=[SCRIPT_PATIENCE, OTHER_PATIENCE],
                    metavar=("SCRIPT_SECONDS", "OTHER_SECONDS"))
    ap.add_argument("--replay", nargs="*", help="input files to run on their own")
    ap.add_argument("--shrink", nargs="*", help="saved findings to shrink to fewer lines")
    args = ap.parse_args()

    commands = subprocess.run([args.driver, "--commands"], capture_output=True, check=True,
                              text=True).stdout.split()
    work = tempfile.mkdtemp(prefix="zemlo-fuzz-")
    try:
        runner = Runner(args.driver, work, args.patience)
        if args.replay:
            failed = 0
            for path in args.replay:
                code, detail = runner.replay_alone(os.path.abspath(path))
                print("%s: %s" % (path, "clean" if code == 0 else describe(code)))
                if code:
                    failed += 1
                    print(excerpt(detail))
            return 1 if failed else 0
        if args.shrink:
            shrink_all(args.shrink, runner, lambda code, detail: signature(verdict_of(code, detail), detail),
                       args.jobs)
            return 0

        corpus = sorted(glob.glob(os.path.join(os.path.abspath(args.corpus), "*")))
        files = []
        if args.runs > 0:
            words, seeds = Words(commands), load_seeds()
            aimed = Aimed(commands, seeds[0])
            made = os.path.join(work, "inputs")
            os.makedirs(made)
            for i in range(args.runs):
                path = os.path.join(made, "%06d" % i)
                with open(path, "wb") as f:
                    f.write(make_input(words, aimed, seeds, args.seed, i))
                files.append(path)
        print("fuzz: %d corpus inputs, %d made from seed %d, %d commands in the word list, %d jobs"
              % (len(corpus), max(args.runs, 0), args.seed, len(commands), args.jobs), flush=True)
        began = time.monotonic()
        jobs = max(1, args.jobs)
        with ThreadPoolExecutor(jobs) as pool:
            list(pool.map(lambda k: runner.run_batch("job%d" % k, corpus[k::jobs], must_end=True), range(jobs)))
            list(pool.map(lambda k: runner.run_batch("job%d" % k, files[k::jobs]), range(jobs)))

        seen = set()
        for path, verdict, detail in runner.findings:
            code, alone = runner.replay_alone(path)
            sig = signature(verdict, alone if code else detail)
            if sig in seen:
                continue
            seen.add(sig)
            with open(path, "rb") as f:
                data = f.read()
            print("FINDING: %s%s" % (verdict, "" if code else " (not on its own: it depends on the inputs before it)"))
            print("  input: " + shown(data))
            print("  " + "\n  ".join(excerpt(alone if code else detail).splitlines()))
            if args.out:
                os.makedirs(args.out, exist_ok=True)
                name = hashlib.sha1(data).hexdigest()[:12]
                with open(os.path.join(args.out, name), "wb") as f:
                    f.write(data)
                print("  saved as " + os.path.join(args.out, name))
        print("fuzz: %d inputs in %.0f s, %d findings" % (len(corpus) + len(files), time.monotonic() - began,
                                                        len(seen)))
        return 1 if seen else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
