# Records a dropped call frame keeps for its next use: whatever the last
# call left, pointed to or edited, the next call sees only its own.
# (name, script, expected standard output, exit status)
CASES = [
    ('results of calls made from their locals, several in one word: each value stands when the next call takes the records',
     """proc la {a} {set l {}; lappend l $a $a}
proc ic {a} {set n $a; incr n}
proc st {a} {set s $a}
puts "[la 1]|[la 22]|[la [string repeat q 70]]|[la 333]"
puts "[ic 5]|[ic 99]|[ic 123456]|[st abc]|[st de]|[st {}]|[st f]"
puts [list [la a] [st b] [ic 7] [la c]]
proc rc {n} {if {== $n 0} {set s base} else {set s "[rc [- $n 1]]$n"}}
puts "[rc 3] [rc 4]"
""",
     out('1 1|22 22|qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq|333 333', '6|100|123457|abc|de||f', '{a a} b 8 {c c}', 'base123 base1234'), 0),
    ('a binding that fails part way, then calls of another proc that take the records it left',
     """const K 1
proc p {a ::K b} {set c 3; return "$a $b [info vars]"}
proc q {a b} {set c $a$b; return "$c [info vars]"}
puts [catch {p 1 2 3} m]
puts "[q x y] [q 12 345]"
puts [catch {p 1 2 3} m]
puts [q [string repeat v 70] w]
puts [q a b]
""",
     out("proc 'p' Failed to set variable '::K' at level 1 in root ", "proc: Exception calling 'p' at level 1 in root ", '1', 'xy a b c 12345 a b c', "proc 'p' Failed to set variable '::K' at level 1 in root ", "proc: Exception calling 'p' at level 1 in root ", '1', 'vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvw a b c', 'ab a b c'), 0),
    ('locals an inner proc made through upvar or uplevel are gone in the next call, in loops and in recursion',
     """proc inner {} {upvar 1 loc z; set z [string repeat Z 3]; uplevel 1 {set made yes}}
proc outer {k} {
    set r "[info exists loc] [info exists made]"
    if {== $k 1} {inner}
    set w $k
    set shown -
    if {[info exists loc]} {set shown $loc}
    return "$r [info vars] $shown"
}
foreach k {1 0 1 1 0} {puts [outer $k]}
proc rec {n} {
    set x$n $n
    if {> $n 0} {set r [rec [- $n 1]]} else {set r {}}
    return "$r<[info level] [info vars]>"
}
puts [rec 2]
puts [rec 3]
""",
     out('0 0 k loc made r shown w ZZZ', '0 0 k r shown w -', '0 0 k loc made r shown w ZZZ', '0 0 k loc made r shown w ZZZ', '0 0 k r shown w -', '<3 n r x0><2 n r x1><1 n r x2>', '<4 n r x0><3 n r x1><2 n r x2><1 n r x3>'), 0),
    ('a proc redefined while it runs with its parameters in the other order',
     """proc p {a b} {
    if {== $a 2} {uplevel @0 {rename p {}; proc p {b a} {set c $a; return "new $a $b $c [info vars]"}}}
    set c $b
    return "old $a $b $c [info vars]"
}
foreach a {1 2 3 4} {puts [p $a x]}
""",
     out('old 1 x x a b c', 'old 2 x x a b c', 'new x 3 x a b c', 'new x 4 x a b c'), 0),
    ('a local edited in place by replacechar, or given a text taken from itself, then appended to and measured',
     """proc ed {s} {
    set t $s
    replacechar t a ""
    append t Q
    set r [list $t [string length $t]]
    set t $s
    set t [string range $t 1 end]
    append t U
    lappend r $t [string length $t]
    set t $s
    set t [lindex [list $t] 0]
    replacechar t b ""
    set u $t
    lappend r $u [string length $u]
}
puts [ed banana]
puts [ed abcabcabcabcabc]
puts [ed b]
puts [ed banana]
""",
     out('bnnQ 4 ananaU 6 anana 5', 'bcbcbcbcbcQ 11 bcabcabcabcabcU 15 acacacacac 10', 'bQ 2 U 1 {} 0', 'bnnQ 4 ananaU 6 anana 5'), 0),
    ('commands of more words than the first 64, from two locals and written out: the values the words shared stay the locals\' and the list\'s after both change',
     """proc wide_words {v w} {
    set l [list $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x $w $w $w $w $w]
    append v X
    append w Y
    return "[llength $l] [lindex $l 0] [lindex $l 39] [lindex $l 40] [lindex $l end] $v $w"
}
puts [wide_words abc de]
puts [wide_words [string repeat q 40] {}]
set v top; set w most
set l [list $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v $v x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x $w $w $w $w $w]
puts "[llength $l] [lindex $l 0] [lindex $l end] $v $w"
""",
     out('75 abc abc x de abcX deY', '75 qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq x  qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqX Y', '75 top most top most'), 0),
    ('frames holding links made by upvar and global, more locals than wait for the next call, and long texts: each call sees its own, the targets theirs',
     """set g 0
proc into {name n} {
    upvar 1 $name t
    global g
    set a $n
    set b [string repeat L 300]
    set c $a$a
    lappend t $c
    incr g
    return [string length $b]
}
proc many {} {
    set out {}
    foreach n {1 2 3} {into out $n}
    set k0 0; set k1 1; set k2 2; set k3 3; set k4 4; set k5 5; set k6 6; set k7 7; set k8 8; set k9 9
    into out $k9
    return "$out [info vars]"
}
puts [many]
puts [many]
puts "$g [into top 7] $top [info exists a]"
proc holder {} {
    set mine start
    proc_upvar_edit
    set r $mine
    proc_upvar_edit
    return "$r $mine"
}
proc proc_upvar_edit {} {upvar 1 mine m; append m +}
puts "[holder] [holder]"
""",
     out('11 22 33 99 k0 k1 k2 k3 k4 k5 k6 k7 k8 k9 n out', '11 22 33 99 k0 k1 k2 k3 k4 k5 k6 k7 k8 k9 n out', '8 300 77 0', 'start+ start++ start+ start++'), 0),
]
