# With debugging on, the word splitter prints a line for each bracketed
# section of a text it splits. A list or dictionary command given a
# variable's text splits it anew or answers from the elements kept of an
# earlier split: the lines are the same either way, on every pass.
# (name, script, expected standard output, exit status)
LINE = "TclTokenised3() added square bracket sect '{[v]}'\r\n"

# Readers of kept word-split elements, each run three times on one variable.
READERS = [
    ("dict get", "dict get $d j", "2"),
    ("dict size", "dict size $d", "2"),
    ("dict keys", "dict keys $d", "k j"),
    ("dict values", "dict values $d", "{[v]} 2"),
    ("dict for", "set r {}; dict for {a b} $d {append r $a}; set r", "kj"),
    ("lrange", "lrange $d 0 1", "k {[v]}"),
]


def passes(command, result):
    script = ("set d {k [v] j 2}\ndebug ON\n"
              "proc p {d} {\n    set out {}\n"
              "    for {set i 0} {< $i 3} {incr i} {lappend out [" + command + "]}\n"
              "    return $out\n}\nputs [p $d]\ndebug OFF\nputs [p $d]\n")
    three = " ".join("{" + result + "}" if " " in result else result for _ in range(3))
    return script, LINE * 3 + three + "\r\n" + three + "\r\n"


CASES = [
    ("three dict gets of a variable print three lines",
     "set d {k [v] j 2}\ndebug ON\nputs [dict get $d j]\nputs [dict get $d j]\nputs [dict get $d j]\n",
     (LINE + "2\r\n") * 3, 0),
    ("elements kept before debugging is switched on print their lines after it",
     "set d {k [v] j 2}\nforeach i {1 2 3} {dict size $d}\ndebug ON\n"
     "puts [dict size $d]\nputs [dict size $d]\ndebug OFF\nputs [dict size $d]\n",
     LINE + "2\r\n" + LINE + "2\r\n2\r\n", 0),
] + [(name + " of a variable thrice, in a proc's loop", *passes(command, result), 0)
     for name, command, result in READERS]
