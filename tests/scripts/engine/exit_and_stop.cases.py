# Exit and stop end every level of evaluation, wherever a command runs the
# script that holds them: the run ends with the exit's value, nothing after
# it runs (not even the rest of a loop), no failure is reported for it, and
# catch sees code 5 or 6. "%s" stands for the script.
BOTH = ("exit", "stop")
RUNNERS = [
    ("subst", "subst {a[%s]b}", BOTH),
    ("@>", "option autoexec off\n@> {[%s]}", BOTH),
    ("a proc called by call", "proc p {} {%s}\ncall p", BOTH),
    ("a proc's default", "proc p {{a [%s]}} {}", BOTH),
    ("lmap", "lmap {x {%s}} {1 2 3}", BOTH),
    ("a switch label", "switch -eval 1 {{[%s]} {}}", BOTH),
    ("for's start", "for {%s} {1} {} {}", BOTH),
    ("for's next step", "for {} {1} {%s} {}", BOTH),
    ("an expression's while condition", "option expression on\nwhile {[%s]} {}", BOTH),
    ("assert", "assert 1 {%s}", BOTH),
    ("expr", "expr {[%s] + 1}", BOTH),
    ("let", "let a = {[%s] + 1}", BOTH),
    ("let of two targets", "let a b += {[%s]}", BOTH),
    ("enum", "enum {e = [%s]}", BOTH),
    ("the on_error hook", "proc on_error {} {%s}\nset nope", BOTH),
    ("a proc in lmap in subst", "proc p {} {%s}\nsubst {[lmap {x {p}} {1 2}]}", BOTH),
    # These ended the run, but with a result of their own as the exit's value.
    ("do's condition", "do {} while {[%s]}", ("exit",)),
    ("dict for", "dict for {k v} {a 1 b 2} {%s}", ("exit",)),
    ("dict with", "set d {a 1}\ndict with d -unset {%s}", ("exit",)),
    ("time", "time {%s} 3 -quiet", ("exit",)),
]

CASES = []
for name, form, codes in RUNNERS:
    if "exit" in codes:
        CASES.append(("exit in " + name, form % "puts in; exit 3" + "\nputs after", out("in"), 3))
    if "stop" in codes:
        CASES.append(("stop in " + name, "puts [catch {" + form % "puts in; stop" + "}]\nputs after",
                      out("in", "6", "after"), 0))

# What takes the codes: catch every code with the exit's value, try a stop
# (an exit it hands on).
CASES += [
    ("catch takes an exit from subst", "set ::errorMsg {}\nputs [catch {subst {a[exit 3]b}} v]:$v", out("5:3"), 0),
    ("catch takes a stop from subst", "puts [catch {subst {a[stop]b}}]", out("6"), 0),
    ("try catches a stop from lmap", "try {lmap {x {stop}} {1 2}} catch {puts caught}\nputs after",
     out("caught", "after"), 0),
    ("try hands an exit from lmap on", "try {lmap {x {exit 3}} {1 2}} catch {puts caught}\nputs after", "", 3),
]
