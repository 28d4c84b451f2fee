# Fixed-length assignment and string building: (name, script, expected
# standard output, exit status).
E = " \r\n"
DOTS = "set v ..........\n"


def V(name, setup, expr, expected):
    return (name, setup + "\nputs \"<[" + expr + "]>\"", "<" + expected + ">\r\n", 0)


def ERR(name, script, message):
    return (name, script, message + " at level 0 in root" + E, 1)


CASES = [
    # In place, never changing the length.
    V("setc centres", DOTS + "set r [setc v abc]", "set r]|[set v", "3|...abc...."),
    V("setc with a width", DOTS + "set r [setc v abcdef 2]", "set r]|[set v", "2|....ab...."),
    V("setc longer than the value", "set v ...\nset r [setc v abcdef]", "set r]|[set v", "6|abc"),
    V("setc of an empty value", "set v {}", "setc v abc", "0"),
    V("setl", DOTS + "set r [setl v ab]", "set r]|[set v", "2|ab........"),
    V("setl longer than the value", "set v ...\nset r [setl v abcdef]", "set r]|[set v", "6|abc"),
    ERR("setl of an empty value", "set v {}\nsetl v ab", "setl: Target string is empty"),
    V("setr", DOTS + "set r [setr v ab]", "set r]|[set v", "2|........ab"),
    V("setr longer than the value", "set v ...\nset r [setr v abcdef]", "set r]|[set v", "3|abc"),
    V("setr of an empty value", "set v {}", "setr v abc", "0"),
    V("mid", DOTS + "set r [mid v XY 4]", "set r]|[set v", "2|...XY....."),
    V("mid with a length", DOTS + "set r [mid v XYZ 1 2]", "set r]|[set v", "2|XY........"),
    V("mid stops at the end", DOTS + "set r [mid v XYZ 9]", "set r]|[set v", "2|........XY"),
    V("mid below position 1", DOTS + "set r [mid v X -3]", "set r]|[set v", "1|X........."),
    V("mid of nothing sets no result", DOTS + "setresult kept\nmid v XY 4 0", "set v", ".........."),
    ERR("mid past the end", DOTS + "mid v XY 11", "mid: Bounds error. Insert position 11 in string length 10"),
    ERR("mid on an array", "dim a 1\nmid a XY 1", "mid: Can't assign to variable a of type array"),
    ERR("setl of a missing variable", "setl nosuch x", "setl: Variable 'nosuch' not found"),
    ERR("setr of a missing variable", "setr nosuch x", "setr: Variable 'nosuch' not found"),
    ERR("setc of a missing variable", "setc nosuch x", "setc: Variable 'nosuch' not found"),
    ERR("mid of a missing variable", "mid nosuch x 1", "mid: Variable 'nosuch' not found"),
    # makestr.
    V("makestr", "", "makestr 3 xyz]|[makestr 0]|[makestr 2 --", "xxx| |  "),
    V("makestr NUL", "", "string length [makestr 3 nul]", "0"),
    V("makestr into a new variable", "makestr 3 - m", "set m", "---"),
    V("makestr into an existing variable", "set m abcdef\nmakestr 2 z m", "set m", "zz"),
    V("makestr with a zero fill into a new variable", "makestr 3 NUL m", "string length $m", "0"),
    ("makestr into an array", "dim a 1\nputs [catch {makestr 2 z a}]", "1\r\n", 0),
    # randomstr.
    V("randomstr length", "", "string length [randomstr 8 6]", "8"),
    V("randomstr hex digits", "set r [randomstr 40 6]", "filter $r 0123456789ABCDEF -exclude", ""),
    V("randomstr modes above 16 are 16", "set r [randomstr 40 99]", "filter $r 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -exclude", ""),
    V("randomstr negative length", "", "randomstr -4", ""),
    V("randomstr -var", "set r [randomstr 5 -var x]", "set r]|[string length $x]|[filter $x abcdefghijklmnopqrstuvwxyz -nocase -exclude",
      "1|5|"),
    ERR("randomstr -var over a variable", "set x 1\nrandomstr 5 -var x", "randomstr: Variable 'x' exists"),
    V("randomstr -var -nocomplain", "set x 1\nrandomstr 5 1 -var x -nocomplain", "string length $x", "5"),
    # range.
    V("range up", "", "range a-e", "abcde"),
    V("range of several pieces", "", "range {a-c x-z}", "abcxyz"),
    V("range down with a separator", "", "range c-a -separator ,", "c,b,a,"),
    V("range of codes", "", "range 65-67", "ABC"),
    V("range of codes clamped", "", "string length [range 250-999]", "6"),
    V("range to the top", "", "string length [range \\xfd-]", "3"),
    V("range without a dash", "", "range abc", ""),
    V("range of several words", "", "range a-b 48-49", "ab01"),
    V("range -separator only as the last but one word", "", "range a-b -separator", "ab"),
    # map.
    V("map does not rescan", "", "map {a b b a} abba", "baab"),
    V("map tries pairs in order", "", "map {ab x a y} aab", "yx"),
    V("map -nocase", "", "map -nocase {A 1} aAa", "111"),
    V("map deletes with an empty to-text", "", "map {b {}} abcb", "ac"),
    V("map changes a plain variable", "set t hello\nmap {l L} t", "set t", "heLLo"),
    V("map leaves an array's name alone", "dim t 1", "map {t T} t", "T"),
    ERR("map unpaired", "map {a} abc", "map: Error unpaired arglist:'a...' argcount:1"),
    ERR("map of an empty list", "map {} abc", "map: Error unpaired arglist:'...' argcount:0"),
    ERR("map with an empty from-text", "map {{} x} abc", "map: Error list lvalue 0 is empty: {}"),
    V("string map", "", "string map {a b} abc", "bbc"),
    # The variable store writes a constant as readily as any variable: every
    # writer here asks first and leaves the constant as it was.
    ("writers refuse a constant",
     "const K abcdef\n"
     "foreach c {{makestr 3 x K} {setl K XY} {setr K XY} {setc K XY} {mid K XY 2}"
     " {randomstr 3 -var K -nocomplain}} { puts [catch $c]<$K> }",
     "".join(f"{w}: Can't assign to const 'K' at level 0 in root" + E + "1<abcdef>\r\n"
             for w in ("makestr", "setl", "setr", "setc", "mid", "randomstr")), 0),
    V("map reads a constant and leaves it", "const K abc\nset r [map {b B} K]", "set r]|[set K", "aBc|abc"),
]
