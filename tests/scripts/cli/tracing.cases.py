# (name, script, expected standard output, exit status): trace and watch
# lists, the debug switch, counting, explaining and echoing commands.
# Messages end with a blank before their line end.
E = " \r\n"

# The product name in block letters, as logo prints it.
BANNER = (" \xdf\xdf\xdf\xdb           \xdb    ",
          "   \xdb  \xdc\xdf\xdc \xdb\xdf\xdc\xdf\xdc \xdb \xdc\xdf\xdc",
          "  \xdb   \xdb\xdf\xdf \xdb \xdb \xdb \xdb \xdb \xdb",
          " \xdb\xdc\xdc\xdc \xdf\xdc\xdc \xdf \xdf \xdf \xdf \xdf\xdc\xdf")




def traced(*lines):
    """Trace lines, each cleared to the end of the 80-column console line."""
    return "".join(line.ljust(79) + "\r\n" for line in lines)


CASES = [
    ("the return line follows the trace list as the command left it",
     "trace add *\nset a 1\ntrace remove *\nset b 2\n"
     "trace add trace\ntrace add puts\ntrace remove puts\ntrace remove trace\nputs x",
     traced("Retn 0 (0)> 'trace' -> '{}'", "Exec 1 (0)> 'set a 1'", "Retn 1 (0)> 'set' -> '1'",
            "Exec 2 (0)> 'trace remove *'",
            "Retn 4 (0)> 'trace' -> '2'", "Exec 5 (0)> 'trace add puts'", "Retn 5 (0)> 'trace' -> '2'",
            "Exec 6 (0)> 'trace remove puts'", "Retn 6 (0)> 'trace' -> '2'",
            "Exec 7 (0)> 'trace remove trace'") + out("x"), 0),
    ("tracing switched on inside a proc shows the proc's return too",
     "proc p {} { trace add * }\np\ntrace remove *",
     traced("Retn 2 (0)> 'trace' -> '{}'", "Retn 1 (0)> 'p' -> '{}'", "Exec 3 (0)> 'trace remove *'"), 0),
    ("the return line is left out while the trace goes to the log",
     "trace add *\ntrace log enabled\nset a 1\ntrace log disabled\ntrace remove *",
     traced("Retn 0 (0)> 'trace' -> '{}'", "Exec 1 (0)> 'trace log enabled'",
            "Retn 3 (0)> 'trace' -> '1'", "Exec 4 (0)> 'trace remove *'"), 0),
    ("trace names: added once, by pattern in table order, removed",
     "trace list\ntrace add zq_b\ntrace add zq_b\ntrace list\n"
     "proc zq_a {} {}\nproc zq_b {} {}\nproc ZQ_c {} {}\ntrace add zq_* -glob\ntrace list\n"
     "trace remove zq_b\ntrace remove nosuch\ntrace list\ntrace remove *\ntrace list\n"
     "trace add {} -glob\ntrace list\nputs [catch {trace bogus x}]\ntrace log maybe\ntrace LIST",
     out("No traces registered", "trace 0: 'zq_b'",
         "trace 0: 'zq_b'", "trace 1: 'ZQ_c'", "trace 2: 'zq_a'", "trace 3: 'zq_b'",
         "trace 0: 'zq_b'", "trace 1: 'ZQ_c'", "trace 2: 'zq_a'", "No traces registered",
         "No traces registered")
     + "trace: Use trace add or trace remove at level 0 in root" + E + out("1", "No traces registered"), 0),
    ("the debug switch and its messages",
     "puts [debug]\nputs [debug ON]\nputs [debug]\nputs [debug -quiet]\nputs [debug OFF -quiet]\n"
     "debug print {two\\twords}\ndebug print\nputs <[debug print x]>",
     out("Debug is OFF", "0", "1", "Debug is ON", "1", "1", "0", "two\twords", "", "x", "<>"), 0),
    ("debug print is muted by ndebug",
     "#define ndebug\ndebug print hidden\nputs shown",
     out("shown"), 0),
    ("watch names: a new name that matches an older one as a pattern is kept out",
     "watch list\nwatch add abc\nwatch add a*\nwatch list\nwatch remove *\n"
     "watch add a*\nwatch add abc\nwatch list\nwatch remove a*\nwatch list\nwatch remove abc\nwatch list",
     out("No watches registered", "watch 0: 'abc'", "watch 0: 'a*'", "watch 1: 'abc'",
         "watch 0: 'abc'", "No watches registered"), 0),
    ("watch trace shows matching variables of the frame",
     "proc p {} {\n set xa 1\n set Xb {}\n set y x_value\n"
     " watch trace x*\n watch trace X* -nocase -line 12\n watch trace x_* -value\n"
     " puts [cmdcount {watch trace x* -nocase -halt} r]$r\n}\np",
     out("watch: 'xa' -> '1'...",
         "watch: Line 12: 'Xb' -> '<empty>'", "watch: Line 12: 'xa' -> '1'",
         "watch: 'y' -> 'x_value'...",
         "watch: 'Xb' -> '<empty>'... (* Break *)", "1Xb"), 0),
    ("watch trace -halt stops the script",
     "set xa 1\nwatch trace x* -halt\nputs never",
     out("watch: 'xa' -> '1'... (* Break *)"), 1),
    ("cmdcount counts what a script runs and keeps its outcome",
     "puts [cmdcount {set a 1; set b 2} v]\nputs $v\n"
     "puts [cmdcount {set c 3; error boom} v]\nputs $v\n"
     "cmdcount -reset\nputs [cmdcount]\nputs [cmdcount a b -reset]",
     out("2", "2", "2", "boom", "1", "0"), 0),
    ("explain shows the decomposition without folding",
     "puts [explain 1+2*3]\nputs [explain (1 + 2) * 3]\nputs [catch {explain 1+++2}]",
     out("[+ 1 [* 2 3]]", "[* [+ 1 2] 3]")
     + "explain: Improper combination of + or - in '1+++2' at level 0 in root" + E + out("1"), 0),
    ("dummy echoes, returns or lists its words",
     "puts [dummy a b]\nputs <[dummy a -return b]>\nputs <[dummy a -return]>\nputs [dummy a {b c} -list]",
     out("Enter: [dummy] argc == 3", "\t0='dummy'", "\t1='a'", "\t2='b'", "3",
         "<a  b>", "<a >", "a {b c} -list"), 0),
    ("dump of a struct lists each member with where its data lies",
     "struct create pt {x 4 y 2}\nstruct set pt.x 65\ndump pt",
     "\r\n struct 'pt' level 0 (0x100020) data @1048576 (0x100000)\n \xb3\t6 byte(s), 2 member(s)\r\n"
     " \xc3 1:'->pt.x'\t=> 1048576 (0x100000) 4 byte(s)\r\n"
     " \xc0 2:'->pt.y'\t=> 1048580 (0x100004) 2 byte(s)\r\n"
     "\r\n Address    0  1  2  3  4  5  6  7    8  9  A  B  C  D  E  F  ASCII\r\n"
     " --------  -----------------------   -----------------------  ----------------\r\n"
     " 00100000  36 35 00 00 00 00" + "   " * 2 + " - " + "   " * 8 + " 65...." + " " * 10 + "\r\n"
     "\r\n * Var 0::'pt' has no parents\n", 0),
    ("dumpmem of an address that names no live block reads nothing and ends the script",
     "dumpmem 0 8\nputs never",
     "\ndumpmem: Invalid memory access at 0 at level 0 in root" + E, 1),
    ("result names the last substitution's code",
     "puts [result]\nforeach i {1} { set x [break] }\nputs [result][result -code]\n"
     "foreach i {1} { set x [break] }\nputs [result -code]\nputs [catch {result -x}]",
     out("ok", "break0", "3") + "result: Unknown option '-x' at level 0 in root" + E + out("1"), 0),
    ("logo draws the banner at any column and row, the last ones included",
     "logo - - 2147483647 2147483647 -shade red\nlogo 10 - -5 x\nputs done",
     out(*BANNER) * 2 + out("done"), 0),
]
