# (name, script, expected standard output, exit status): searching, growing,
# sorting, mapping and random picks.
E = " \r\n"


CASES = [
    ("lsearch matches a pattern unless told otherwise",
     "puts [lsearch {apple banana cherry} b*]\n"
     "puts [lsearch {apple banana cherry} ?herry]\n"
     "puts [lsearch -exact {a b* c} b*]\n"
     "puts [lsearch -exact {abc b* c} b*x]\n"
     "puts [lsearch -nocase {Apple BANANA} ban*]\n"
     "puts [lsearch -exact -nocase {Apple BANANA} banana]\n"
     "puts [lsearch -exact -glob {a b* bx} b?]\n"
     "puts [lsearch {} x]\n"
     "puts [lsearch {a b} z]",
     out("1", "2", "1", "-1", "1", "1", "1", "-1", "-1"), 0),
    ("lsearch -all, -not, -start and -inline",
     "puts [lsearch -all {a b a} a]\n"
     "puts [lsearch -all -not {a b a} a]\n"
     "puts [lsearch -start 1 {a b a} a]\n"
     "puts [lsearch -start 9 {a b a} a]\n"
     "puts [lsearch -inline {apple banana} *an*]\n"
     "puts [lsearch -inline {apple {} x} {}]\n"
     "puts [lsearch -all -inline {{a b} c {a d}} a*]\n"
     "puts [lsearch -all {a b} z]\n"
     "puts [lsearch -all -start 1 {a b a a} a]",
     out("0 2", "1", "2", "2", "banana", "{}", "{a b} {a d}", "{}", "2 3"), 0),
    ("lsearch -sort orders the searched part first",
     "puts [lsearch -sort {c a b} b]\nputs [lsearch -sort -decreasing {c a b} c]\n"
     "puts [lsearch -sort -start 1 -inline -all {z c a b} ?]\nputs [lsearch -sorted -integer {x y} y]",
     out("1", "0", "a b c", "1"), 0),
    ("lsearch refuses an unknown option", "lsearch -bogus {a b} a",
     "lsearch: Missing or malformed argument at level 0 in root" + E, 1),
    ("lsearch refuses a negative start", "lsearch -start -1 {a b} a",
     "lsearch: Invalid argument -start '-1' at level 0 in root" + E, 1),

    ("in and ni take the value as a pattern",
     "puts [in {3 8 18 22 46 47 51} 18]\n"
     "puts [in {3 8 18 22 46 47 51} 1]\n"
     "puts [ni {3 8} 5]\n"
     "puts [ni {3 8} 8]\n"
     "puts [in {abc} a*]\n"
     "puts [in {ABC} a* -nocase]\n"
     "puts [in {ABC} a*]\n"
     "puts [in {} x]\n"
     "puts [in {-5 3} 3]",
     out("1", "0", "1", "0", "1", "1", "0", "0", "1"), 0),

    ("lappend escapes and braces each value",
     "lappend v {a b}\nputs $v\nlappend v x\nputs $v\nlappend v {}\nputs [llength $v]\n"
     "set w {}\nputs [eq [lappend w $ {[x]}] {\\$ \\[x\\]}]\n"
     "set u start\nputs [lappend u 1 2]",
     out("{a b}", "{a b} x", "3", "1", "start 1 2"), 0),
    ("lappend in a proc tells plain values from those that need escapes or braces",
     "proc grow {} {\n"
     " set v {}\n"
     " lappend v {a$b}\n lappend v {a[b}\n lappend v {a]b}\n lappend v \"a\\{b\"\n lappend v \"a\\}b\"\n"
     " lappend v {a b}\n lappend v {}\n lappend v ab\n lappend v 7 {} {x y}\n"
     " puts $v:[llength $v]\n"
     " set w {}; lappend w {}; puts $w:[llength $w]\n"
     " set u {}; lappend u {$x}; puts [eq $u {\\$x}]\n"
     "}\ngrow",
     out("a$b a[b a]b a\\{b a\\}b {a b} {} ab 7 {} {x y}:10", "{}:1", "1"), 0),
    ("lappend to a constant", "puts [catch {lappend pi 1}]$pi",
     "lappend: Can't assign to const 'pi' at level 0 in root" + E + "13.14159265358979323\r\n", 0),
    ("lappend to an array element grows the element, in a proc too",
     "set a(1) p\nputs [lappend a(1) x {y z}]\nputs $a(1)\nputs [info vars a*]\n"
     "lappend b(k) first\nputs [array names b]:$b(k)\n"
     "proc q {} {set c(1) p; lappend c(1) x; return $c(1)}\nputs [q]",
     out("p x {y z}", "p x {y z}", "a argc argv argv0 autoexec_ran", "k:first", "p x"), 0),
    ("lappend to an array", "set a(1) x\nlappend a y",
     "lappend: Can't lappend to existing var type in a at level 0 in root" + E, 1),

    ("lpush and lpop make a queue",
     "puts [lpush {a b} c]\n"
     "puts [lpush {} {c d}]\n"
     "puts [lpop {a b c} -n 2]\n"
     "puts [lpop {a b c} -n 0]\n"
     "puts <[lpop {}]>\n"
     "set q {a b c}\nputs [lpop q -n 2 -var]\nputs $q\n"
     "lpush q d -var\nlpush q {e f} -var\nputs $q\n"
     "puts \"[lpop q -var] [lpop q -var] [lpop q -var]\"\nputs <$q>",
     out("a b c", "{c d}", "a b", "a", "<>", "a b", "c", "c d {e f}", "c d {e f}", "<>"), 0),
    ("lpeek and ltail",
     "puts [lpeek {a b}]\nputs [lpeek {{x y} z}]\nset q {p q}\nputs [lpeek q -var]\n"
     "puts [ltail {a b c}]\nputs <[ltail {a}]>\nputs [ltail {a {b c}}]",
     out("a", "x y", "p", "b c", "<>", "{b c}"), 0),
    ("queue commands on a missing or constant variable",
     "puts [catch {lpush nope x -var}]\nputs [catch {lpop nope -var}]\nputs [catch {lpeek nope -var}]\n"
     "puts [catch {lpush pi x -var}]\nputs [catch {lpop pi -var}]\nputs [lpeek pi -var]",
     "lpush: Variable 'nope' not found at level 0 in root" + E + "1\r\n"
     + "lpop: Variable 'nope' not found at level 0 in root" + E + "1\r\n"
     + "lpeek: Variable 'nope' not found at level 0 in root" + E + "1\r\n"
     + "lpush: Can't assign to const 'pi' at level 0 in root" + E + "1\r\n"
     + "lpop: Can't assign to const 'pi' at level 0 in root" + E + "1\r\n"
     + "3.14159265358979323\r\n", 0),

    # Precedence: -integer over -real over -nocase over byte order; ties keep
    # their order, and empty elements are not sorted.
    ("lsort comparators and their precedence",
     "puts [lsort {b A c}]\n"
     "puts [lsort {b a C} -nocase]\n"
     "puts [lsort {_ a B} -nocase]\n"
     "puts [lsort {10 9 100}]\n"
     "puts [lsort {10 9 100} -integer]\n"
     "puts [lsort {4294967296 1} -integer]\n"
     "puts [lsort {1.5 1.25 -2} -real]\n"
     "puts [lsort {1.5 1.2 1} -integer -real]\n"
     "puts [lsort {b A 2.5 1} -real -nocase]\n"
     "puts [lsort {b A c} -integer -nocase]\n"
     "puts [lsort {c a b} -decreasing]\n"
     "puts [lsort {1 3 2} -descending -integer]",
     out("A b c", "a b C", "_ a B", "10 100 9", "9 10 100", "1 4294967296", "-2 1.25 1.5",
         "1.5 1.2 1", "b A 1 2.5", "b A c", "c b a", "3 2 1"), 0),
    ("lsort is stable and drops empty elements",
     "puts [lsort {b B a A} -nocase]\n"
     "puts [lsort {B b A a} -nocase -decreasing]\n"
     "puts [lsort {1x 01 1 0} -integer]\n"
     "puts <[lsort {b {} a}]>\n"
     "puts <[lsort {b {} a} -decreasing]>\n"
     "puts <[lsort {}]>\n"
     "puts [lsort {{b c} {a d}}]\n"
     "puts [lsort {{a b} 2 {c d} 02 1} -integer -descending]\n"
     "puts [lsort {1x 01 1 0} -integer -decreasing]\n"
     "puts [lsort {\"x y\" 3 {} 1} -integer]",
     out("a A b B", "B b A a", "0 1x 01 1", "<a b>", "<b a>", "<>", "{a d} {b c}",
         "2 02 1 {a b} {c d}", "1x 01 1 0", "{x y} 1 3"), 0),
    ("lsort reads a variable and leaves it alone",
     "set v {c a b}\nputs [lsort v]\nputs $v\nputs [lsort x]",
     out("a b c", "c a b", "x"), 0),

    ("lmap collects each result",
     "puts [lmap {x {+ $x 1}} {1 2 3}]\n"
     "puts [lmap {x {K {}}} {1 2}]\n"
     "puts [lmap {x {K \"<$x>\"}} {a {b c}}]\n"
     "puts [lmap {x {+ 1 1}} {}]",
     out("2 3 4", "{} {}", "<a> {<b c>}", "{}"), 0),
    ("lmap stops at a failing run", "puts [catch {lmap {x {error bad}} {1 2}}]", out("1"), 0),

    ("lrand picks an element of the list",
     "set seen {}\nloop i 0 300 {set e [lrand {a b c}]\nif {ni $seen $e} {lappend seen $e}}\n"
     "puts [lsort $seen]\nputs <[lrand {}]>\nputs [lrand {only}]",
     out("a b c", "<>", "only"), 0),
    ("lrand -norepeat never gives the same index twice running",
     "set last {}\nset repeats 0\n"
     "loop i 0 200 {set e [lrand {a b} -norepeat]\nif {eq $e $last} {incr repeats}\nset last $e}\n"
     "puts $repeats\n"
     "set clashes 0\n"
     "loop i 0 100 {set x [lsearch {a b c} [lrand {a b c} -norepeat]]\n"
     "set y [lsearch {p q r} [lrand {p q r} -norepeat]]\nif {== $x $y} {incr clashes}}\n"
     "puts $clashes",
     out("0", "0"), 0),
    ("lrand -norepeat on one element returns it and still counts as index 0",
     "puts [lrand {x} -norepeat]\nputs [lrand {x} -norepeat]\nputs [lrand {a b} -norepeat]",
     out("x", "x", "b"), 0),
    ("lrand takes only -norepeat", "lrand {a b} -other", arity("lrand", "a b", "-other"), 1),
]
