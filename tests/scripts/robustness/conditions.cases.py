# (name, script, expected standard output, exit status). Long conditions: each
# && and || is grouped once, so a condition of many terms stays a text of its
# own length and is evaluated (grouping the groups again doubled it per term).
E = "\r\n"


def chain(op, values):
    return (" %s " % op).join(values)


CASES = [
    ("twelve terms", "puts [expr {%s}]" % chain("&&", ["1"] * 12), "1" + E, 0),
    ("sixty terms, the last false", "puts [expr {%s}]" % chain("&&", ["1"] * 59 + ["0"]), "0" + E, 0),
    ("one true among sixty", "puts [expr {%s}]" % chain("||", ["0"] * 58 + ["1", "0"]), "1" + E, 0),
    ("thirty comparisons, one false",
     "set n 5\nputs [expr {%s}]" % chain("&&", ["$n > %d" % i for i in range(30)]), "0" + E, 0),
    ("forty alternatives, one true",
     "set n 5\nputs [expr {%s}]" % chain("||", ["$n == %d" % i for i in range(40)]), "1" + E, 0),
    ("sums as terms", "set n 5\nputs [expr {%s}]" % chain("&&", ["($n + %d) * 2 > 3" % i for i in range(30)]),
     "1" + E, 0),
    ("calc of twenty terms", "puts [calc %s]" % "&&".join(["1"] * 20), "1" + E, 0),
]
