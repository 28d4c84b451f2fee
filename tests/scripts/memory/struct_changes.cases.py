# Fields read and written again after whatever can change which member a
# member text names, or the bytes behind it: a read remembers its member,
# and no change between two accesses may leave it reading the old one.
# (name, script, expected standard output, exit status).


def missing(what, name, level=0, where="root"):
    return f"struct item: struct {what} '{name}' not found at level {level} in {where} "


CASES = [
    ("unset, then made again with other fields",
     "struct pt {x 4 y 4}\n"
     "foreach v {ab cd} {=> pt.x $v; puts [-> pt.x]|$pt.x}\n"
     "struct unset pt\n"
     "puts [catch {-> pt.x}]\n"
     "struct pt {y 2 x 8}\n"
     "=> pt.x abcdefgh\n=> pt.y yy\n"
     "puts [-> pt.x]|$pt.x|[-> pt.y]\n"
     "struct unset pt\n"
     "struct pt {y 4}\n"
     "puts [catch {-> pt.x}]\n"
     "puts [catch {=> pt.x 1}]",
     out("ab|ab", "cd|cd", missing("variable", "pt.x"), "1", "abcdefgh|abcdefgh|yy", missing("member", "x"), "1",
         "struct put: Struct member 'pt.x' not found at level 0 in root ", "1"), 0),
    ("unset and made again in a loop",
     "for {set i 0} {< $i 3} {incr i} {struct pt {x 4}; => pt.x v$i; puts -nonewline \"[-> pt.x]$pt.x \"; unset pt}\n"
     "puts {}",
     out("v0v0 v1v1 v2v2 "), 0),
    ("made again inside a loop that reads it",
     "struct pt {x 4}\n"
     "for {set i 0} {< $i 4} {incr i} {\n"
     "    if {== $i 2} {struct unset pt; struct pt {y 4 x 4}}\n"
     "    => pt.x $i\n"
     "    puts -nonewline [-> pt.x]$pt.x\n"
     "}\n"
     "puts {}",
     out("00112233"), 0),
    ("copy and clear change the bytes read",
     "struct pt {x 4 y 4}\nstruct q {x 4 y 4}\n"
     "=> pt.x ab\n=> q.x cd\n"
     "puts [-> pt.x]$pt.x\n"
     "struct copy pt q\n"
     "puts [-> pt.x]$pt.x\n"
     "struct clear pt.x\n"
     "puts <[-> pt.x]$pt.x>\n"
     "=> pt.x ef\n"
     "struct clear pt\n"
     "puts <[-> pt.x]$pt.x>",
     out("abab", "cdcd", "<>", "<>"), 0),
    ("clear at the root level takes the struct",
     "struct pt {x 4}\n=> pt.x ab\nputs [-> pt.x]\n"
     "clear\n"
     "puts [catch {-> pt.x}]\n"
     "struct pt {w 2 x 4}\n=> pt.x cd\nputs [-> pt.x]$pt.x",
     out("ab", missing("variable", "pt.x"), "1", "cdcd"), 0),
    ("new from a template between reads",
     "struct pt {x 4}\n=> pt.x a\nputs [-> pt.x]\n"
     "new pt q\n=> q.x b\nputs [-> pt.x][-> q.x]$q.x\n"
     "struct unset pt\nnew q pt\nputs <[-> pt.x]>",
     out("a", "abb", "<>"), 0),
    ("a proc's local struct beside the global of the same name",
     "struct pt {x 8}\n=> pt.x global\nputs [-> pt.x]$pt.x\n"
     "proc p {n} {struct pt {x 8}; => pt.x local$n; return [-> pt.x]$pt.x[-> ::pt.x]$::pt.x}\n"
     "proc q {} {global pt; return [-> pt.x]}\n"
     "puts [p 1][q][p 2][q]\n"
     "puts [-> pt.x]$pt.x",
     out("globalglobal", "local1local1globalglobalgloballocal2local2globalglobalglobal", "globalglobal"), 0),
    ("recursion, one local struct per level",
     "proc rec {n} {\n"
     "    struct pt {x 4}\n"
     "    => pt.x L$n\n"
     "    if {> $n 0} {set r [rec [- $n 1]]} else {set r {}}\n"
     "    return \"[-> pt.x]$pt.x$r\"\n"
     "}\n"
     "puts [rec 3]\nputs [rec 2]",
     out("L3L3L2L2L1L1L0L0", "L2L2L1L1L0L0"), 0),
    ("uplevel reads from the caller's frame",
     "struct pt {x 4}\n=> pt.x top\n"
     "proc p {} {struct pt {x 4}; => pt.x in; return [-> pt.x][uplevel 1 {-> pt.x}][-> pt.x][uplevel 1 {set pt.x}]}\n"
     "puts [p]",
     out("intopintop"), 0),
    ("made again by a called proc, and a proc with no variables between reads",
     "struct pt {x 4}\n=> pt.x a\n"
     "proc b {} {uplevel 1 {struct unset pt; struct pt {w 4 x 4}; => pt.x b}}\n"
     "proc nothing {} {}\n"
     "puts [-> pt.x]\nnothing\nputs [-> pt.x]\nb\nputs [-> pt.x]$pt.x",
     out("a", "a", "bb"), 0),
    ("one alias name for two structs in turn",
     "struct a {v 8}\nstruct b {w 2 v 8}\n=> a.v inA\n=> b.v inB\n"
     "proc r {name} {upvar $name s; set t {}; foreach i {1 2} {append t [-> s.v]}; => s.v w$name; return $t}\n"
     "puts [r a][r b][r a][r b]\n"
     "puts [-> a.v][-> b.v]",
     out("inAinAinBinBwawawbwb", "wawb"), 0),
    # The alias used to keep the struct's member list after the struct was
    # unset, and freed it again when its frame went.
    ("an alias outlives the struct it names",
     "proc r {} {\n"
     "    upvar 1 pt s\n"
     "    set t [-> s.x]\n"
     "    uplevel 1 {struct unset pt}\n"
     "    lappend t [catch {-> s.x}]\n"
     "    uplevel 1 {struct pt {x 4}; => pt.x new}\n"
     "    lappend t [catch {-> s.x}]\n"
     "}\n"
     "struct pt {x 4}\n=> pt.x old\nputs [r]\nputs [-> pt.x]",
     out(missing("variable", "s.x", 1, "r"), missing("variable", "s.x", 1, "r"), "old 1 1", "new"), 0),
    ("dotted field names: the first member by last part, as names are swapped",
     "struct pt {a.x 4 x 4}\n=> pt.a.x one\n=> pt.x two\n"
     "puts [-> pt.x]|[catch {-> pt.a.x}]\n"
     "set other zz\n"
     "swap pt.a.x other\nputs [-> pt.x]\n"
     "swap pt.a.x other\nputs [-> pt.x]",
     out(missing("member", "a.x"), "one|1", "two", "one"), 0),
    ("a member hidden by a newer record of its name, and found again",
     "struct pt {x 4}\n=> pt.x root\n"
     "proc p {} {\n"
     "    struct pt {x 4}\n"
     "    => pt.x local\n"
     "    set q plain\n"
     "    set r {}\n"
     "    lappend r [-> pt.x]\n"
     "    swap q ::pt.x\n"
     "    lappend r [catch {-> pt.x}] [set pt.x]\n"
     "    swap pt.x ::q\n"
     "    lappend r [-> pt.x] $pt.x\n"
     "}\n"
     "puts [p]",
     out(missing("member", "x", 1, "p"), "loca 1 plain loca loca"), 0),
    ("struct names swapped between reads",
     "struct pt {x 4}\nstruct q {x 4}\n=> pt.x P\n=> q.x Q\n"
     "puts [-> pt.x]$pt.x\n"
     "swap pt q\nputs [-> pt.x]$pt.x[catch {-> q.x}]\n"
     "swap pt q\nputs [-> pt.x]$pt.x",
     out("PP", "QQ0", "PP"), 0),
    ("raw writes into a field between reads",
     "struct pt {x 4 y 4}\n=> pt.x ab\nputs [-> pt.x]$pt.x\n"
     "memset [addressofb pt.x] z 3\nputs [-> pt.x]$pt.x\n"
     "setb pt.x abcd\nputs [-> pt.x]$pt.x\n"
     "struct setb pt.x 0x41 1\nputs [-> pt.x]$pt.x",
     out("abab", "zzzzzz", "abcdabcd", "AA"), 0),
    ("an address edited between reads",
     "struct pt {x 4}\n=> pt.x ab\nputs [-> pt.x]\n"
     "append pt.x 5\n"
     "puts [catch {-> pt.x}]\nputs [catch {=> pt.x 1}]",
     out("ab", missing("variable", "pt.x"), "1", "struct put: Invalid address at level 0 in root ", "1"), 0),
    ("other writers of a field variable between reads",
     "struct pt {x 4 y 4}\n=> pt.x ab\nputs [-> pt.x]$pt.x\n"
     "puts [catch {lappend pt.x z}][catch {-> pt.x}]\n"
     "puts [catch {array set pt.x {a b}}][catch {-> pt.x}]\n"
     "puts [catch {dict set pt.x a b}][catch {-> pt.x}]\n"
     "=> pt.y 7\nputs [-> pt.y]\n"
     "incr pt.y\nputs [-> pt.y]$pt.y\n"
     "const pt.y $pt.y -nocomplain\n"
     "puts [catch {=> pt.y 1}][-> pt.y]",
     out("abab", "lappend: Can't lappend to existing var type in pt.x at level 0 in root ", "10", "00",
         "dict set: Variable 'pt.x' is not a dictionary at level 0 in root ", "10", "7", "88",
         "=>: Can't assign to const 'pt.y' at level 0 in root ", missing("variable", "pt.y")), 1),
]
