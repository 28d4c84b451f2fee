# Commands whose handler finds its variable through the memo the prepared
# script keeps for the name written in the command (incr, append, set), and
# references read through their memo: what a script sees is the same when the
# command is renamed or redefined between runs, when the name becomes an
# alias, an array, a dictionary or a constant, when the value becomes empty or
# long, and while commands are traced. (name, script, expected standard
# output, exit status)
CASES = [
    ('incr, append and set while their names are renamed and redefined between runs',
     r"""proc p {} {
    set x 0
    set s ""
    set out {}
    foreach i {0 1 2 3 4 5 6} {
        incr x
        append s a
        set y $i
        lappend out $x $s $y
        if {== $i 1} {rename incr incr_old; proc incr {n} {upvar $n v; set v [expr {$v + 10}]}}
        if {== $i 2} {rename append append_old; proc append {n w} {upvar $n v; set v "$v-$w"}}
        if {== $i 3} {rename incr {}; rename incr_old incr; rename append {}; rename append_old append}
        if {== $i 4} {rename set assign; proc set {n w} {upvar $n v; assign v "<$w>"}}
        if {== $i 5} {rename set {}; rename assign set}
    }
    return $out
}
puts [p]
puts [p]
rename incr plus
proc q {} {set k 5; for {set i 0} {< $i 3} {plus i} {plus k 2}; return "$i $k"}
puts [q]
rename plus incr
""",
     '1 a 0 2 aa 1 12 aaa 2 22 aaa-a 3 23 aaa-aa 4 24 aaa-aaa <5> 25 aaa-aaaa 6\r\n1 a 0 2 aa 1 12 aaa 2 22 aaa-a 3 23 aaa-aa 4 24 aaa-aaa <5> 25 aaa-aaaa 6\r\n3 11\r\n', 0),
    ('incr, append and set through upvar and global aliases, and on names of other kinds',
     r"""set g 1
proc bump {name} {upvar $name v; incr v; append v 0; set v $v; lappend v 9; set v [lindex $v 0]; return $v}
proc glo {} {global g; incr g; append g 1; set g $g; return $g}
proc p {} {
    set a 1
    set out {}
    foreach k {1 2 3} {lappend out [bump a] $a [glo]}
    return $out
}
puts [p]
puts "[p] $g"
proc kinds {} {
    set out {}
    foreach i {0 1 2 3 4} {
        set x $i
        if {== $i 1} {unset x; set x(a) 1; lappend out [catch {incr x} m] $m [catch {append x q} m] $m; array unset x; set x 9}
        if {== $i 2} {unset x; dict set x k v; lappend out [catch {incr x} m] $m [catch {lappend x w} m] $m; set x 7}
        if {== $i 3} {const c 4; lappend out [catch {incr c} m] $m [catch {append c z} m] $m [catch {set c 1} m] $m [catch {lappend c 2} m] $m}
        incr x
        append x !
        lappend out $x [catch {incr x} m] $m
    }
    return $out
}
puts [kinds]
puts [kinds]
proc reads {} {
    set out {}
    set x 1
    foreach i {0 1 2 3 4} {
        lappend out <$x>
        if {== $i 0} {set x ""}
        if {== $i 1} {unset x; dict set x a b}
        if {== $i 2} {unset x; set x [string repeat ab 40]}
        if {== $i 3} {unset x; upvar 1 g x}
    }
    return $out
}
puts [reads]
puts [reads]
""",
     "20 20 21 210 210 221 2110 2110 2221\r\n20 20 22221 210 210 222221 2110 2110 2222221 2222221\r\nset_var: Bad variable type 'x' (type array) at level 1 in kinds \r\nset_var: Can't assign to 'x' (type dictionary) at level 1 in kinds \r\nlappend: Can't lappend to existing var type in x at level 1 in kinds \r\nincr: Can't assign to const 'c' at level 1 in kinds \r\nappend: Can't assign to const 'c' at level 1 in kinds \r\nset: Variable 'c', object type 'const' not handled at level 1 in kinds \r\nlappend: Can't assign to const 'c' at level 1 in kinds \r\n1! 0 2 1 {catch: Exception trapped setting variable arg} 0 {} 10! 0 11 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg} 8! 0 9 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg} 4! 0 5 5! 0 6\r\nset_var: Bad variable type 'x' (type array) at level 1 in kinds \r\nset_var: Can't assign to 'x' (type dictionary) at level 1 in kinds \r\nlappend: Can't lappend to existing var type in x at level 1 in kinds \r\nincr: Can't assign to const 'c' at level 1 in kinds \r\nappend: Can't assign to const 'c' at level 1 in kinds \r\nset: Variable 'c', object type 'const' not handled at level 1 in kinds \r\nlappend: Can't assign to const 'c' at level 1 in kinds \r\n1! 0 2 1 {catch: Exception trapped setting variable arg} 0 {} 10! 0 11 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg} 8! 0 9 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg} 1 {catch: Exception trapped setting variable arg} 4! 0 5 5! 0 6\r\n<1> <> {<a b>} <aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa> <2222221>\r\n<1> <> {<a b>} <aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa> <2222221>\r\n", 0),
    ('traced, then untraced, commands of a loop; info level inside one',
     r"""proc p {} {
    set x 0
    set s ""
    foreach i {0 1 2} {
        incr x
        append s ab
        set y $x$s
        if {== $i 0} {trace add *}
        if {== $i 1} {trace remove *}
    }
    return $y
}
puts [p]
set w 1
watch add w
proc q {} {global w; foreach i {0 1} {incr w; append w 5; set w $w}; return $w}
puts [q]
proc lev {} {set out {}; foreach i {0 1} {set z [info level 0]; lappend out $z}; return $out}
puts [lev]
""",
     "Retn 10 (0)> 'trace' -> '{}'                                                   \r\nRetn 8 (0)> 'if' -> '{}'                                                       \r\nExec 11 (0)> 'if {== $i 1} {trace remove *}'                                   \r\nExec 12 (0)> '== 0 1'                                                          \r\nRetn 12 (0)> '==' -> '0'                                                       \r\nRetn 11 (0)> 'if' -> '0'                                                       \r\nExec 13 (0)> 'incr x'                                                          \r\nRetn 13 (0)> 'incr' -> '2'                                                     \r\nExec 14 (0)> 'append s ab'                                                     \r\nRetn 14 (0)> 'append' -> '{}'                                                  \r\nExec 15 (0)> 'set y 2abab'                                                     \r\nRetn 15 (0)> 'set' -> '2abab'                                                  \r\nExec 16 (0)> 'if {== $i 0} {trace add *}'                                      \r\nExec 17 (0)> '== 1 0'                                                          \r\nRetn 17 (0)> '==' -> '0'                                                       \r\nRetn 16 (0)> 'if' -> '0'                                                       \r\nExec 18 (0)> 'if {== $i 1} {trace remove *}'                                   \r\nExec 19 (0)> '== 1 1'                                                          \r\nRetn 19 (0)> '==' -> '1'                                                       \r\nExec 20 (0)> 'trace remove *'                                                  \r\n3ababab\r\n265\r\nlev lev\r\n", 0),
    ('commands written out whole, run on the words their step keeps: the same body run again inside itself, a hook that renames the failing command, a last command whose result is the body\'s',
     r"""proc deep {n} {
    set x 0
    for {set i 0} {< $i 3} {incr i} {
        incr x
        append s ab
        if {&& [< $n 2] [== $i 1]} {append s [deep [+ $n 1]]}
    }
    return "<$n $x $s>"
}
puts [deep 0]
set out {}
proc bad {} {
    foreach v {1 2 3 4} {
        set x $v
        if {== $v 3} {unset x; set x(a) 1}
        incr x
        lappend ::out $x
    }
}
proc on_error {args} {
    lappend ::out hook
    rename incr incr_saved
    proc incr {n} {upvar $n v; set v "$v+"}
}
puts [catch bad m]
puts $m
puts $out
set out {}
proc again {} {foreach v {1 2} {set x $v; incr x; lappend ::out $x}}
again
puts $out
rename on_error {}
rename incr {}
rename incr_saved incr
set out {}
again
puts $out
proc tail {} {set l {}; foreach i {1 2 3} {lappend l abcdefghij abcdefghij abcdefghij}; lappend l end}
puts [string length [tail]]
puts [cmdcount {tail}]
puts [cmdcount {tail}]
proc d {} {dict create a 1; set z {}; return [list $z [dict create b 2]]}
puts [d]
puts [d]
""",
     '<0 3 abab<1 3 abab<2 3 ababab>ab>ab>\r\n1\r\ncatch: Exception trapped setting variable arg\r\n2 3 hook\r\n1+ 2+\r\n2 3\r\n102\r\n7\r\n7\r\n{} {b 2}\r\n{} {b 2}\r\n', 0),
    ('bodies, branches and next steps of one command written out whole: results left, failures, words shown, the command renamed or redefined between runs and by a hook',
     r"""proc one {} {
    set out {}
    set x 0
    for {set i 0} {< $i 4} {incr i} {incr x}
    lappend out $i $x
    foreach k {1 2 3} {append s $k}
    lappend out $s
    while {< $x 8} {incr x 2}
    lappend out $x
    if {== $x 8} {set y eight} else {set y other}
    lappend out $y [if {== $x 8} {append y !}] [for {set j 0} {< $j 2} {incr j} {set z $j}]
    foreach k {1 2 3} {
        if {== $k 2} {rename incr incr_old; proc incr {n {by 1}} {upvar $n v; set v "$v<$by>"}}
        if {== $k 3} {rename incr {}; rename incr_old incr}
        set w $k
        for {} {< [string length $w] 6} {append w z} {incr w}
        lappend out $w
    }
    set q a
    lappend out [catch {foreach k {1 2} {incr q}} m] $m
    lappend out [catch {foreach k {1 2} {set}} m] $m
    foreach k {1 2} {lappend l [info level 0]}
    lappend out $l
    return $out
}
puts [one]
puts [one]
set log {}
proc on_error {args} {lappend ::log hook; proc incr {n} {upvar $n v; set v "$v+"}}
proc two {} {const c 4; set t 1; lappend ::log [catch {foreach k {1 2} {incr c}} m] $m; foreach k {1 2} {incr t}; return $t}
rename incr incr_saved
rename incr_saved incr
puts [two]
puts $log
rename on_error {}
rename incr {}
proc incr {n} {upvar $n v; set v [expr {$v + 1}]}
proc three {} {set t 1; foreach k {1 2 3} {incr t}; return $t}
puts [three]
puts [cmdcount {three}]
""",
     'Wrong number of args (1) for \'set\' in one\r\n\r\nArg\tValue\r\n0:\tset\r\n\r\nArguments may need enclosing [] {} or "". Try: help set\r\n4 4 123 8 eight {} 0 10000z 2<1>z<1>z 10000z 0 2 6 {catch: Exception trapped setting variable arg} {one one}\r\nWrong number of args (1) for \'set\' in one\r\n\r\nArg\tValue\r\n0:\tset\r\n\r\nArguments may need enclosing [] {} or "". Try: help set\r\n4 4 123 8 eight {} 0 10000z 2<1>z<1>z 10000z 0 2 6 {catch: Exception trapped setting variable arg} {one one}\r\n3\r\nhook 1 hook\r\n4\r\n19\r\n', 0),
    ('append into the room of the value grown last: after an edit in place, with -return, of its own text, as a constant',
     r"""proc p {} {
    set s ""
    set out {}
    foreach i {0 1 2 3 4 5} {
        append s ab
        if {== $i 1} {setl s XY}
        if {== $i 2} {mid s Q 2}
        if {== $i 3} {lappend out [append s ! -return]}
        if {== $i 4} {append s $s}
        lappend out $s [string length $s]
    }
    const c $s
    lappend out [catch {append c z} m] $m $c
    return $out
}
puts [p]
puts [p]
""",
     "append: Can't assign to const 'c' at level 1 in p \r\nab 2 XYab 4 XQabab 6 XQababab! XQababab! 9 XQababab!abXQababab!ab 22 XQababab!abXQababab!abab 24 1 {catch: Exception trapped setting variable arg} XQababab!abXQababab!abab\r\nappend: Can't assign to const 'c' at level 1 in p \r\nab 2 XYab 4 XQabab 6 XQababab! XQababab! 9 XQababab!abXQababab!ab 22 XQababab!abXQababab!abab 24 1 {catch: Exception trapped setting variable arg} XQababab!abXQababab!abab\r\n", 0),
]
