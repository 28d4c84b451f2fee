"""Inputs aimed at the kinds of fault that random text seldom reaches: each
class below makes a whole script from a seeded random source (fuzz.py picks
the class and hands the source over).

- hooks: `on_error`, `unknown` and the commands eval itself calls defined as
  procs, tracing, watches, debugging and options switched on, then probes;
- probes: commands as the script tests use them, with words changed, dropped
  or added (wrong counts, bad values, existing and missing variables), each
  in a `catch` so the script goes on;
- preprocessor: `#define` chains, self-references and wide expansions, `#if`
  nesting, escapes, comments and the built-in names;
- limits: names, paths, messages and formats of lengths near and past the
  fixed sizes;
- codes: negative, huge and odd completion codes through every construct
  that runs a script;
- bulk: arrays, dicts, structs, lists, variables and parameters by the ten
  thousand, then the operations that find one member or walk them all;
- expressions: operators over variables and numbers, grouped and nested, for
  the expression routine's check of a kept plan's replay against the scan
  (zemlo_fuzz.cpp sets the variables, to numbers that compute and to ones on
  which the operators fail), now and then beside a bracketed command that
  takes much of the input's budget of steps.
"""
import re

# Lengths around every fixed size of the project's buffers (names, paths,
# messages, format pieces and fields).
LENGTHS = [49, 50, 51, 60, 79, 80, 81, 255, 256, 257, 259, 260, 261, 262, 300, 399, 400, 401,
           511, 512, 513, 599, 600, 601, 1000, 1023, 1024, 1025, 1100, 2047, 2048, 2049, 4095,
           4096, 4097, 8192, 32767, 32768, 32769, 65535, 65536, 65537]
# Most long words stay within a few pages, so that an input stays quick.
SHORTER = [k for k in LENGTHS if k <= 4097]


def length(rng):
    return rng.choice(SHORTER if rng.random() < 0.85 else LENGTHS)


CODES = ["-1", "-2", "-3", "-7", "-8", "-9", "-100", "-2147483647", "-2147483648", "-2147483649",
         "-9223372036854775808", "2147483647", "2147483648", "4294967295", "4294967296",
         "9223372036854775807", "99999999999999999999", "0", "1", "2", "3", "4", "5", "6", "7", "8",
         "9", "10", "255", "256", "65536", "0x10", "-0x1", "1e3", "-1.5", "abc", "{}", "error",
         "return", "break", "continue", "ok", "-", "+5", " 3"]
PLAIN = ["", "{}", "0", "1", "-1", "2", "3", "9", "999", "-7", "2147483647", "-2147483648",
         "4294967296", "9223372036854775807", "-9223372036854775808", "1e308", "0x10", "abc",
         "{a b c}", "{{a b} c}", "{{} x}", "{a {}}", "{{}}", "s", "l", "a", "d", "st", "st.f", "e",
         "nosuch", "-var", "-nocomplain", "-glob", "-nocase", "-indent", "-start", "-end", "-all",
         "-exact", "-regexp", "-init", "-const", "-code", "-quiet", "%s", "%d", "%", "*", "?",
         "\\", "$s", "$l", "$e", "[set s]", "a(1)", "a(x)", "::s", "$a(1)", "$st.f", "[list]",
         "{\\}", "\"\"", "\\x00", "\\u0000", "\xe9", "\xff"]

# The commands eval and the reporter call by name, defined as procs.
HOOKS = [
    "proc on_error {} {}",
    "proc on_error {} {incr ::fuzz_errors}",
    "proc on_error {} {error again}",
    "proc on_error {} {nosuch_command_here}",
    "proc on_error {} {puts $::errorMsg}",
    "proc on_error {} {return -code -1 x}",
    "proc on_error {} {rename on_error {}}",
    "proc on_error {} {unset ::errorMsg}",
    "proc on_error {} {set ::errorMsg [string repeat x 5000]}",
    "proc on_error {args} {return -code break}",
    "proc on_error {} {uplevel 1 {set fuzz_seen 1}}",
    "proc on_error {} {catch {map {a} abc}; mid}",
    "proc unknown {args} {}",
    "proc unknown {args} {return $args}",
    "proc unknown {args} {nosuch_again}",
    "proc unknown {args} {error x {} -1}",
    "proc unset {args} {}",
    "proc dict {args} {error hooked}",
    "proc vars {args} {return}",
]
SWITCHES = [
    "trace add *", "trace add -glob s*", "trace add set", "trace add puts", "trace log enabled",
    "trace remove *", "trace list", "trace bogus x", "debug ON", "debug -quiet", "debug print x",
    "watch add s", "watch add *", "watch on", "watch trace * -value", "watch trace s -halt",
    "option echo on", "option stacktrace on", "option breakpoint on", "option escape off",
    "option expression on", "option expression off", "option preprocessor off", "option autoexec on",
    "autoexec on", "cmdcount -reset",
]
STATE = ("set s abc\nset l {a b c}\nset e {}\narray set a {1 x 2 y}\n"
         "set d [dict create k v k2 v2]\nstruct create st {f 4 g 8}\n")


class Aimed:
    def __init__(self, commands, scripts):
        self.commands = commands or ["puts"]
        self.usages = usages(scripts, set(self.commands))
        self.used = sorted(self.usages)
        self.paths = [c for c in ("normal_path", "link_to_path", "is_dir", "is_file", "filesize", "diskfree",
                                  "disktype", "diskstat", "glob", "ls", "walk", "is_active", "getcwd")
                      if c in self.commands]
        self.classes = [(self.hooks, 3), (self.probes, 3), (self.preprocessor, 2), (self.limits, 2),
                        (self.codes, 2), (self.bulk, 1), (self.expression, 2)]

    def make(self, rng):
        """(routine, text) of one aimed input."""
        pick = rng.choices([c for c, _ in self.classes], [w for _, w in self.classes])[0]
        return pick(rng)

    # Probes: one command as the tests use it, with its words changed.
    def probe(self, rng):
        if self.used and rng.random() < 0.8:
            cmd = rng.choice(self.used)
            words = list(rng.choice(self.usages[cmd]))
        else:
            cmd, words = rng.choice(self.commands), []
        for _ in range(rng.randint(0, 3)):
            op = rng.random()
            if op < 0.4 and words:
                words[rng.randrange(len(words))] = self.value(rng)
            elif op < 0.6 and words:
                del words[rng.randrange(len(words))]
            else:
                words.insert(rng.randint(0, len(words)), self.value(rng))
        return " ".join([braced(cmd)] + words)

    def value(self, rng):
        r = rng.random()
        if r < 0.8:
            return rng.choice(PLAIN)
        if r < 0.93:
            return "[%s]" % self.probe_short(rng)
        return rng.choice("xa%9/") * length(rng)

    def probe_short(self, rng):
        cmd = rng.choice(self.used) if self.used else "list"
        return " ".join([braced(cmd)] + list(rng.choice(self.usages.get(cmd, [[]])))[:3])

    def probes_text(self, rng, n):
        lines = []
        for _ in range(n):
            p = self.probe(rng)
            r = rng.random()
            lines.append("catch {%s}" % p if r < 0.6 else "puts \"[catch {%s} m] $m\"" % p if r < 0.9 else p)
        return "\n".join(lines) + "\n"

    def hooks(self, rng):
        pre = [rng.choice(HOOKS) for _ in range(rng.randint(1, 3))]
        pre += [rng.choice(SWITCHES) for _ in range(rng.choice([0, 0, 1, 2, 3]))]
        rng.shuffle(pre)
        return rng.choice([0, 0, 1]), STATE + "\n".join(pre) + "\n" + self.probes_text(rng, rng.randint(3, 40))

    def probes(self, rng):
        pre = "proc on_error {} {}\n" if rng.random() < 0.5 else ""
        return 0, STATE + pre + self.probes_text(rng, rng.randint(5, 60))

    def preprocessor(self, rng):
        parts = [rng.choice(PREPROCESSOR)(rng, self) for _ in range(rng.randint(1, 4))]
        return 1, "\n".join(parts) + "\n"

    def limits(self, rng):
        lines = [rng.choice(LIMITS)(rng, self) for _ in range(rng.randint(1, 6))]
        pre = "proc on_error {} {}\n" if rng.random() < 0.3 else ""
        return rng.choice([0, 0, 0, 1]), STATE + pre + "\n".join(lines) + "\n"

    def codes(self, rng):
        lines = [code_line(rng, self) for _ in range(rng.randint(1, 12))]
        pre = rng.choice(["", "", "proc on_error {} {}\n", rng.choice(HOOKS) + "\n"])
        return 0, pre + "\n".join(lines) + "\nputs end\n"

    def bulk(self, rng):
        n = rng.choice([2000, 10000, 25000])
        return 0, rng.choice(BULK)(rng, n)

    def expression(self, rng):
        text = infix(rng, 0)
        if rng.random() < 0.04:
            text = "%s %s %s" % (costly_operand(rng), rng.choice(EXPR_OPERATORS), text)
        return 2, text


# The variables the expression routine sets, and what else an operand may be.
EXPR_OPERANDS = ["$a", "$b", "$i", "$n", "$x", "$y", "$s", "$a", "$b", "$i", "0", "2", "0.0", "-1", "1.5",
                 "abc", "\"a b\"", "{}", "[set i]", "[set s]", "a", "9223372036854775807"]
EXPR_OPERATORS = ["+", "-", "*", "/", "%", "**", "<", "<=", ">", ">=", "==", "!=", "eq", "ne", "&&", "||",
                  "&", "|", "^", "<<", ">>", "+", "-", "*", "/", "||", "&&"]


def infix(rng, depth):
    r = rng.random()
    if depth > 3 or r < 0.35:
        return rng.choice(["", "", "", "!", "-", "~"]) + rng.choice(EXPR_OPERANDS)
    if r < 0.5:
        return "(" + infix(rng, depth + 1) + ")"
    gap = rng.choice([" ", " ", ""])
    return infix(rng, depth + 1) + gap + rng.choice(EXPR_OPERATORS) + gap + infix(rng, depth + 1)


# A bracketed operand that runs thousands of commands (the check runs its
# text seven times, and together they pass the input's budget), or nests
# hundreds deep.
def costly_operand(rng):
    if rng.random() < 0.5:
        return "[for {set k 0} {< $k 1000} {incr k} {}; set i]"
    return "[list " * 300 + rng.choice(EXPR_OPERANDS) + "]" * 300


def braced(w):
    return w if re.fullmatch(r"[^\s{}\[\]\"\\$;]+", w) else "{%s}" % w.replace("}", "\\}")


def usages(scripts, commands):
    """The words each command is written with in the scripts: from the start
    of lines and of bracketed commands, up to the end of the command."""
    found = {}
    for s in scripts:
        for m in re.finditer(r"(?:^|\[|;)[ \t]*([^\s\[\]{}\";$]+)([^\n\[\];]*)", s, re.M):
            cmd = m.group(1)
            if cmd in commands and len(m.group(2)) < 200:
                found.setdefault(cmd, []).append(m.group(2).split()[:8])
    return {c: v[:50] for c, v in found.items()}


# Preprocessor pieces.
def pp_chain(rng, _):
    # Each chain has names of its own: a chain defined again over a cycle
    # follows each value a thousand steps through the whole table, which
    # measures the table, not a fault of expansion.
    k = rng.choice([2, 3, 10, 99, 100, 101, 999, 1000, 1001])
    a = "C%d_" % rng.randrange(10 ** 6)
    lines = ["#define %s%d %s%d" % (a, i, a, i + 1) for i in range(k)]
    lines.append(rng.choice(["#define %s%d %s0" % (a, k, a), "#define %s%d end" % (a, k), ""]))
    return "\n".join(lines) + "\nputs %s0\nputs {%s0 [%s1]}\n" % (a, a, a)


def pp_self(rng, _):
    return rng.choice(["#define A A\nputs A", "#define A B\n#define B A\nputs A B",
                       "#define A [A]\nputs A", "#define A {A}\nputs A", "#define A A(A)\nputs A",
                       "#define A \"A A\"\nputs A", "#define A $A\nset A 1\nputs A"]) + "\n"


def pp_wide(rng, _):
    k = rng.choice([2, 3, 10, 100, 1000, 5000, 20000, 50000])
    word = rng.choice(["A", "A B", "B A A"])
    text = "#define A %s\n" % " ".join([word] * k)
    if rng.random() < 0.5:
        text += "#define B A A A\n"
    return text + rng.choice(["puts A\n", "puts B\n", "set x {A}\n", "puts \"A\"\n", "#echo A\n", "#if A\n#endif\n"])


def pp_name(rng, _):
    n = "N" * length(rng)
    v = rng.choice(["v", "x" * length(rng), "\"q\"", "#__LINE__", ""])
    return "#define %s %s\nputs %s\n#ifdef %s\nputs in\n#endif\n#undef %s\n" % (n, v, n, n, n)


def pp_nesting(rng, ctx):
    k = rng.choice([1, 2, 3, 50, 999, 1000, 1001, 5000])
    head = rng.choice(["#if 1", "#if 0", "#ifdef A", "#ifndef A", "#if [set x 1]", "#if {[nosuch]}",
                       "#if " + ctx.probe_short(rng), "#if \"1\"", "#if [expr 1 > 0]"])
    body = rng.choice(["puts in", "#else\nputs else", "#else\n#else\nputs twice", "#exec set y 2"])
    tail = rng.choice(["#endif\n" * k, "#endif\n" * (k - 1), "#endif\n" * (k + 1), ""])
    return (head + "\n") * k + body + "\n" + tail


def pp_escapes(rng, _):
    esc = ["\\x41", "\\x", "\\xZZ", "\\x0", "\\x00", "\\x22", "\\0", "\\7", "\\777", "\\8", "\\9",
           "\\u00e9", "\\\\", "\\q", "\\\"", "\\#", "\\\n", "\\\r\n", "\\n", "\\t", "\\a", "\\"]
    text = "".join(rng.choice(esc + ["a", " ", "\""]) for _ in range(rng.randint(1, 40)))
    return rng.choice(["puts \"%s\"", "puts {%s}", "set x %s", "#define E %s\nputs E", "#echo %s"]) % text


def pp_directives(rng, _):
    return rng.choice([
        "/* open comment\nputs no", "/* a */ puts /* b */ x", "#define Q \"a \\\"b\\\"\"\nputs Q",
        "#define Q \"open\nputs Q", "#define C \"a#b\"\nputs C", "#define D #__DATE__ # today\nputs D",
        "#define d #__date__\nputs d", "#define F #__FILE__\nputs F", "#define U #__USER__\nputs U",
        "#deflist", "#echo " + "e" * length(rng), "#echo \"q\\r\\n\"", "#echo /* x",
        "#if /* x\n#endif", "#exit\nputs after", "#exit", "#undef ndebug\n#define ndebug\ndebug print x",
        "#exec " + "x" * length(rng), "#if " + "1" * length(rng) + "\n#endif",
        "puts #__LINE__#__LINE__", "set x [calc " + "1+" * rng.choice([10, 500, 5000]) + "1]",
        "set x [expr {" + "(" * rng.choice([10, 300]) + "1" + ")" * rng.choice([10, 300]) + "}]",
        "#define E [calc 1:2]\nputs E", "[calc {:a}]", "puts [calc a::b]",
    ]) + "\n"


PREPROCESSOR = [pp_chain, pp_self, pp_wide, pp_name, pp_nesting, pp_escapes, pp_directives]


# Names, paths, messages and formats near and past the fixed sizes.
def long_word(rng, letters="abcxyz_"):
    return rng.choice(letters) * length(rng)


def lim_proc(rng, _):
    n, m = long_word(rng), long_word(rng)
    return ("proc %s {} {return ok}\nputs [%s]\ncatch {rename %s %s}\ncatch {%s}\ncatch {info body %s}\n"
            "catch {alias %s%s puts}\ncatch {%s x}" % (n, n, n, m, m, m, m, "q", n))


def lim_var(rng, _):
    n = long_word(rng)
    sub = long_word(rng, "k9")
    return ("set %s 1\nputs $%s\ncatch {upvar 0 %s %s2}\nset a(%s) 2\nputs $a(%s)\nputs [array names a]\n"
            "catch {info exists %s}\ncatch {varname %s}\ncatch {unset %s}\ncatch {puts $%s}" %
            (n, n, n, n, sub, sub, n, n, n, n))


def lim_message(rng, ctx):
    m = long_word(rng, "mx %")
    return rng.choice([
        "catch {error {@}} r\nputs \"[string length $r] [string length $::errorMsg]\"",
        "catch {return -code error {@}} r\nputs [string length $r]",
        "catch {@}", "catch {puts $@}", "catch {incr {@}}", "catch {chr {@}}",
        "catch {expr {@}}", "catch {string index abc {@}}",
        "catch {" + ctx.probe_short(rng).replace("@", "a") + " {@}}",
    ]).replace("@", m)


def lim_format(rng, _):
    k = length(rng)
    f = rng.choice(["%" + "9" * min(k, 30) + "d", "%-" + str(k) + "s", "%" + str(k) + "." + str(k) + "f",
                    "%" * k, "%s" * (k // 2), "%d" * (k // 2), "%" + "0" * k + "5d", "x" * k + "%s",
                    "%.*s", "%*d", "%I64d", "%ls", "%n", "%lld", "%c" * (k // 2), "%%" * (k // 2),
                    "%" + str(k) + "c", "%-1024.1024s", "%1$s", "%" + "l" * min(k, 40) + "d"])
    a = " ".join(rng.choice(["1", "x" * k, "-1", "2147483648", "abc", "{}"]) for _ in range(rng.randint(0, 4)))
    return rng.choice([
        "catch {puts [format {%s} %s]}", "catch {printf {%s} %s}", "catch {scan {%s} {%s} v}",
        "catch {clock format 0 -format {%s} %s}", "catch {date {%s} %s}", "catch {timer {%s} %s}",
        "catch {puts [string repeat {%s} 3]%s}", "catch {binary format {%s} %s}",
    ]) % (f, a)


def lim_path(rng, ctx):
    total = length(rng)
    seg = rng.choice([1, 8, 60, 255, 256])
    parts = []
    while sum(len(p) + 1 for p in parts) < total:
        parts.append("p" * seg)
    path = rng.choice(["/", "", "C:\\", "./", "~/"]) + rng.choice(["/", "\\"]).join(parts)
    path = path[:total] + rng.choice(["", ".zem", ".dll", ".so", "/", "\\", ".", "*"])
    cmd = rng.choice(ctx.paths) if ctx.paths else "puts"
    return "catch {%s {%s}}\ncatch {%s {%s} {%s}}" % (cmd, path, cmd, path, path)


LIMITS = [lim_proc, lim_var, lim_message, lim_format, lim_path]


# Completion codes through the constructs that run scripts.
CODE_FORMS = [
    "puts [catch {error x {} %s} m]", "puts [catch {return -code %s x} m]",
    "catch {error x {} %s; puts after1}", "catch {return -code %s; puts after2}",
    "foreach i {1 2 3} {catch {error x {} %s}; puts i$i}", "foreach i {1 2} {error x {} %s; puts in$i}",
    "while 1 {return -code %s; puts loop; break}", "proc p {} {return -code %s x}\nputs [catch p]",
    "proc p {} {error x {} %s}\nputs [catch {p; puts after3}]", "set r [catch {eval {error x {} %s}}]\nputs $r",
    "catch {uplevel 1 {error x {} %s}}", "catch {if 1 {error x {} %s}}", "catch {time {error x {} %s} 2}",
    "catch {lmap x {1 2} {error x {} %s}}", "catch {switch a a {error x {} %s}}",
    "catch {dict for {k v} {a 1} {error x {} %s}}", "catch {try {error x {} %s} finally {puts f}}",
    "catch {for {set i 0} {$i < 2} {incr i} {error x {} %s}}", "catch {do {error x {} %s} while 0}",
    "catch {loop i 0 2 {error x {} %s}}", "puts [catch {set y [error x {} %s]}]",
    "catch {exit %s}", "catch {apply {{} {return -code %s}}}", "catch {interp eval {} {error x {} %s}}",
    "puts \"[catch {cmdcount {error x {} %s} v}] $v\"", "catch {goto_block {a {error x {} %s}}}",
    "catch {%s}", "error x {} %s", "return -code %s",
]


def code_line(rng, ctx):
    form = rng.choice(CODE_FORMS)
    return form % rng.choice(CODES) if "%s" in form else form


# Structures of many members and what finds one member or walks them all.
def bulk_array(rng, n):
    pairs = " ".join("k%d %d" % (i, i) for i in range(n))
    return ("array set big {%s}\nputs [array size big]\nputs $big(k%d)\nset big(new) 1\n"
            "puts [llength [array names big]]\nputs [string length [array get big]]\narray unset big k1*\n"
            "catch {unset big}\n" % (pairs, n - 1))


def bulk_dict(rng, n):
    n = min(n, 15000)  # dict create takes a step per pair; the input's budget is 20000
    pairs = " ".join("k%d %d" % (i, i) for i in range(n))
    return ("set d [dict create %s]\nputs [dict get $d k%d]\nputs [dict size $d]\ndict set d new 1\n"
            "puts [llength [dict keys $d]]\ndict unset d k0\nputs [dict exists $d k%d]\n"
            "set e [dict merge $d $d]\nputs [dict size $e]\n" % (pairs, n - 1, n - 1))


def bulk_struct(rng, n):
    fields = " ".join("f%d %d" % (i, rng.choice([1, 4, 8])) for i in range(n))
    return ("struct create many {%s}\n=> many.f%d x\nputs [-> many.f%d]\nputs $many.f%d\n"
            "catch {struct clear many}\ncatch {dump many}\nstruct unset many\n" % (fields, n - 1, n - 1, n // 2))


def bulk_list(rng, n):
    items = " ".join(str(i) for i in range(n))
    return ("set l {%s}\nputs [lindex $l end]\nputs [llength [lsort -decreasing $l]]\nputs [lsearch $l %d]\n"
            "puts [llength [lreverse $l]]\nset l2 [lrange $l 1 end-1]\nputs [llength [concat $l $l2]]\n"
            "puts [string length [join $l ,]]\n" % (items, n - 1))


def bulk_vars(rng, n):
    names = " ".join("v%d" % i for i in range(n))
    items = " ".join(str(i) for i in range(n))
    return ("lassign {%s} %s\nputs $v%d\nstruct create pt {x 4 y 4}\n=> pt.x 7\nputs [-> pt.x]\n"
            "puts [llength [info vars]]\ncatch {vars v1*}\nunset v0\nputs [info exists v%d]\n" %
            (items, names, n - 1, n - 1))


def bulk_params(rng, n):
    n = min(n, 5000)
    params = " ".join("p%d" % i for i in range(n))
    args = " ".join(str(i) for i in range(n))
    return ("proc many {%s} {return $p%d}\nputs [many %s]\ncatch {many 1}\nputs [llength [info args many]]\n"
            % (params, n - 1, args))


BULK = [bulk_array, bulk_dict, bulk_struct, bulk_list, bulk_vars, bulk_params]
