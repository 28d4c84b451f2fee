# (name, script, expected standard output, exit status): statistics, range
# and truth tests, random numbers, fmod, fib and fraction parts.
E = " \r\n"


# Draws a command many times and prints the smallest and largest value seen.
def spread(command, times=400):
    return (f"set lo [{command}]\nset hi $lo\n"
            f"loop i 0 {times} {{set r [{command}]\nif {{< $r $lo}} {{set lo $r}}\nif {{> $r $hi}} {{set hi $r}}}}\n"
            "puts \"$lo $hi\"\n")


CASES = [
    # Each bound: the low 32 bits of its value, made non-negative; either order.
    ("rnd bounds",
     "puts [rnd 5 5]\n" + spread("rnd 0 1") + spread("rnd 8 0") + spread("rnd -3 2") + spread("rnd 0x10 0x12")
     + spread("rnd 0 0x100000002") + spread("rnd 0 -0xFFFFFFFF") + spread("rnd 0 4294967298"),
     out("5", "0 1", "0 8", "2 3", "16 18", "0 2", "0 1", "0 2"), 0),
    ("rnd refuses an unknown prefix", "rnd 1 &q", "rnd: Unknown type &q at level 0 in root" + E, 1),
    ("rnd takes two bounds", "rnd 1", arity("rnd", "1"), 1),
    # srand seeds the C runtime generator only: the Twister's sequence goes on.
    ("srand leaves rnd's sequence alone",
     "srand 5\nset a [rnd 0 1000000000]\nsrand 5\nset b [rnd 0 1000000000]\nputs [ne $a $b]\nputs <[srand]>",
     out("1", "<>"), 0),

    ("rndseq never repeats its previous value",
     "set last [rndseq 1 2]\nset repeats 0\n"
     "loop i 0 100 {set r [rndseq 1 2]\nif {== $r $last} {incr repeats}\nset last $r}\nputs $repeats\n"
     "puts \"[rndseq 7 7] [rndseq 7 7]\"\n"
     + spread("rndseq 2147483647 2147483646", 20),
     out("0", "7 7", "2147483646 2147483647"), 0),
    ("rnd64 bounds",
     spread("rnd64 0 10") + spread("rnd64 0 4294967296") + spread("rnd64 -5 -7") + "puts [rnd64 9 9]",
     out("0 10", "0 4294967296", "5 7", "9"), 0),

    ("mode", "puts [mode 1 2 2 3 3]\nputs [mode a A a]\nputs [mode x y y x x]\nputs [catch {mode 1 2 3}]",
     out("2", "a", "x") + "mode: Series has no mode at level 0 in root" + E + "1\r\n", 0),
    ("median takes the lower middle value",
     "puts [median 3 1 2]\nputs [median 4 1 3 2]\nputs [median 1.7 1.2 1.5]\nputs [median 9]\nputs [median -1 x]",
     out("2.000000000000000", "2.000000000000000", "1.500000000000000", "9.000000000000000",
         "-1.000000000000000"), 0),
    # A result longer than the 42-character field is cut.
    ("mean", "puts [mean 1 2]\nputs [mean 3]\nputs [mean 1 x 2]\nputs [mean 1e50 1e50]",
     out("1.500000000000000", "3.000000000000000", "1.000000000000000", ("%.15f" % 1e50)[:42]), 0),

    ("results that are not finite",
     "puts [mean 1e400]\nputs [median -1e400 0]\nputs [fmod 1e400 2]\nputs [fraction 1e400]",
     out("1.#INF00000000000", "-1.#INF00000000000", "-1.#IND00", "0.000000000000000"), 0),
    ("every writer of reals gives infinities and NaNs the runtime's texts",
     "puts \"[expr pow(10, 1000)] [expr exp(1000)] [expr log(0)] [expr fmod(1, 0)] [expr sqr(1e200)]\"\n"
     "puts \"[funct pow 10 1000] [ftoa 1e400] [ftoa -1e400] [atof 1e400] [expr 10.0 ** 1000]\"\n"
     "puts \"[expr round(1e400)] [expr round(2, 400)] [round 2 400]\"\n"
     "set r [expr round(2, 100000)]\nputs \"[string length $r] [string range $r 0 7] [string trimright $r 0]\"\n"
     "set x 1.0\nputs \"[+= x 1e400] $x [format %f 1e400] [format %.15e -1e400] [format %9.2f 1e400]|\"",
     out("1.#INF00000000000 1.#INF00000000000 -1.#INF00000000000 -1.#IND00000000000 1.#INF00000000000",
         "1.#INF00000000000 1.#INF00000000000 -1.#INF00000000000 1.#INF00000000000 1.#INF00000000000",
         "1.#INF -1.#IND" + "0" * 396 + " -1.#IND" + "0" * 35,
         "32770 -1.#IND0 -1.#IND",
         "1.#INF00000000000 1.#INF00000000000 1.#INF00 -1.#INF00000000000    1.#INF|"), 0),

    ("inrange",
     "puts [inrange 105 100][inrange 111 100][inrange 95 100 5][inrange 94 100 5][inrange -105 -100]"
     "[inrange 100 100 -5][inrange 101 100 0][inrange 5 1 1e300]",
     out("10101101"), 0),
    ("all and any", "puts [all 1 2 0][all 1 2][any 0 0 1][any 0 abc][all 1 abc]", out("01100"), 0),

    ("fmod", "puts [fmod 7 3]\nputs [fmod -7 3]\nputs [fmod 7.5 2]\nputs [catch {fmod 7 0}]\nputs [catch {fmod 7 -2}]",
     out("1.000000", "0.000000", "1.500000")
     + ("fmod: Division by zero at level 0 in root" + E + "1\r\n") * 2, 0),

    # F(93) does not fit in the signed 64-bit result: it overflows like 94.
    ("fib range",
     "puts [fib 0]\nputs [fib 1]\nputs [fib 10]\nputs [fib 92]\nputs [fib -4]\n"
     "puts [catch {fib 93}]\nputs [catch {fib 94}]",
     out("0", "1", "55", "7540113804746346429", "0")
     + "fib: 93 Overflow at level 0 in root" + E + "1\r\n"
     + "fib: 94 Overflow at level 0 in root" + E + "1\r\n", 0),

    ("truth values",
     "puts [true]/[false]/[bool]/[bool TRUE]/[bool False]/[bool 5]/[bool abc]/[true 7]/[false 0]\n"
     "puts [sbool 3]/[sbool 0]/[sbool x]",
     out("1/0/false/1/0/true/false/true/false", "-1/0/0"), 0),
    ("sbool needs a value", "sbool", arity("sbool"), 1),

    ("fpart, fraction and integral",
     "puts [fpart 3.14159]\nputs [fpart 3.14159 2]\nputs [fpart -2.5 1]\nputs [fpart 7]\nputs [fpart 0.5 0]\n"
     "puts [fpart 0.123456789012 12]\n"
     "puts [fraction 2.75]\nputs [integral 2.75]\nputs [integral -2.75]\nputs [fraction -0.5]",
     out("1415900000", "14", "5", "0000000000", "5", "1234567890", "0.750000000000000", "2", "-2",
         "-0.500000000000000"), 0),
    ("integral takes one value", "integral 1 2", arity("integral", "1", "2"), 1),
]
