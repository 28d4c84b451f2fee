# Struct fields as operands of kept expressions (`$pt.x`), read again and
# again while what they rest on changes between the runs: every run gives
# what running the expression's text gives then (values, errors and their
# messages, counts). (name, script, expected standard output, exit status)
CASES = [
    ('struct unset and made again with other, smaller fields; members missing; the field names made plain variables',
     """proc p {} {
    struct pt {x 4 y 4}
    => pt.x 3
    => pt.y 4
    set out {}
    for {set i 0} {< $i 7} {incr i} {
        lappend out [catch {expr {$pt.x + $i}} m] $m [catch {expr {$pt.y * 2 > $pt.x}} m] $m
        if {== $i 1} {struct unset pt; struct pt {y 2 w 4 x 8}; => pt.x 12; => pt.y 9}
        if {== $i 2} {unset pt; struct pt {x 1}; => pt.x 7}
        if {== $i 3} {struct unset pt; struct pt {y 1 x 1}; => pt.x 5; => pt.y 2}
        if {== $i 4} {struct unset pt}
        if {== $i 5} {set pt.x 40; set pt.y -1}
    }
    return $out
}
puts [p]
puts [p]
""",
     "(4) eval: No variable 'pt.y' at level 1 in p near term:\r\n' * $pt.y'\r\n(4) eval: No variable 'pt.x' at level 1 in p near term:\r\n' + $pt.x'\r\n(4) eval: No variable 'pt.y' at level 1 in p near term:\r\n' * $pt.y'\r\n0 3 0 1 0 4 0 1 0 14 0 1 0 10 1 {Error found in expr. Check expression arguments} 0 9 0 0 1 {Error found in expr. Check expression arguments} 1 {Error found in expr. Check expression arguments} 0 46 0 0\r\n(4) eval: No variable 'pt.y' at level 1 in p near term:\r\n' * $pt.y'\r\n(4) eval: No variable 'pt.x' at level 1 in p near term:\r\n' + $pt.x'\r\n(4) eval: No variable 'pt.y' at level 1 in p near term:\r\n' * $pt.y'\r\n0 3 0 1 0 4 0 1 0 14 0 1 0 10 1 {Error found in expr. Check expression arguments} 0 9 0 0 1 {Error found in expr. Check expression arguments} 1 {Error found in expr. Check expression arguments} 0 46 0 0\r\n", 0),
    ('field bytes raw-written between reads (memset, setb, struct setb, struct clear, memcpy); texts that are no numbers',
     """proc p {} {
    struct pt {x 4 y 4 z 2}
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        => pt.x 12
        => pt.y 3
        lappend out [expr {$pt.x + $pt.y}] [expr {$pt.x < $pt.y}]
        memset [addressofb pt.x] 9 3
        lappend out [expr {$pt.x + $pt.y}] [expr {$pt.x - 1}]
        setb pt.x abcd
        lappend out [catch {expr {$pt.x + 1}} m] $m [expr {$pt.x == "abcd"}] [expr {$pt.x > $pt.y}]
        struct setb pt.x 0x37 1
        lappend out [expr {$pt.x * 2}]
        struct clear pt.x
        lappend out [catch {expr {$pt.x + 1}} m] $m [expr {$pt.x == ""}]
        memcpy [addressofb pt.x] [addressofb pt.y] 2
        lappend out [expr {$pt.x + 0}]
        => pt.z 1.5
        lappend out [expr {$pt.z * $pt.y}] [expr {$pt.z + 0.25}]
    }
    return $out
}
puts [p]
""",
     '15 0 1002 998 0 1 1 1 14 0 1 1 3 3.000000000000000 1.250000000000000 15 0 1002 998 0 1 1 1 14 0 1 1 3 3.000000000000000 1.250000000000000 15 0 1002 998 0 1 1 1 14 0 1 1 3 3.000000000000000 1.250000000000000 15 0 1002 998 0 1 1 1 14 0 1 1 3 3.000000000000000 1.250000000000000\r\n', 0),
    ('aliases (upvar to two structs, upvar 0, global), :: names, a missing member, another frame',
     """proc r {name} {
    upvar $name s
    set t {}
    foreach i {1 2 3} {lappend t [expr {$s.v + $i}]; => s.v [expr {$s.v * 2}]}
    return $t
}
proc p {} {
    struct a {v 8}
    struct b {v 8}
    => a.v 1
    => b.v 100
    set out {}
    foreach k {1 2 3 4} {
        lappend out [catch {r a} m] $m [catch {r b} m] $m
        upvar 0 a c
        lappend out [expr {$c.v + $a.v}] [catch {expr {$c.w + 1}} m] $m
        lappend out [expr {$::g.v - 1}] [expr {$g.v - 1}]
        if {== $k 2} {struct unset b; struct b {w 2 v 4}; => b.v 5}
    }
    return $out
}
struct g {v 4}
=> g.v 50
proc q {} {global g; set t {}; foreach i {1 2 3} {lappend t [expr {$g.v + $i}]; => g.v [expr {$g.v + 1}]}; return $t}
puts [p]
puts "[q] [q] [-> g.v]"
puts [uplevel 0 {expr {$g.v * 2}}]
""",
     "(4) eval: No variable 's.v' at level 2 in r near term:\r\n' + $s.v'\r\n(4) eval: No variable 's.v' at level 2 in r near term:\r\n' + $s.v'\r\n(4) eval: No variable 'c.v' at level 1 in p near term:\r\n' + $c.v'\r\n", 1),
    ('commands counted per expression, an error in the operator, a struct made constant',
     """proc p {} {
    struct pt {x 8 y 8}
    => pt.x 6
    => pt.y 2
    set out {}
    for {set i 0} {< $i 5} {incr i} {
        set c0 [info cmdcount]
        set v [expr {$pt.x / $pt.y + $pt.x * 2 - ($pt.y % 3)}]
        set c1 [info cmdcount]
        lappend out $v [- $c1 $c0]
        lappend out [catch {expr {$pt.x / ($pt.y - 2)}} m] $m
        if {== $i 1} {const pt $pt -nocomplain}
        if {== $i 2} {lappend out [catch {=> pt.x 9} m] $m}
        lappend out [expr {$pt.x + $pt.y}]
    }
    return $out
}
puts [p]
""",
     "Integer division by zero (6 / 0) at level 1 in p \r\nInteger division by zero (6 / 0) at level 1 in p \r\nInteger division by zero (6 / 0) at level 1 in p \r\n=>: Can't assign to const 'pt.x' at level 1 in p \r\nInteger division by zero (6 / 0) at level 1 in p \r\nInteger division by zero (6 / 0) at level 1 in p \r\n13 9 1 {Error found in expr. Check expression arguments} 8 13 9 1 {Error found in expr. Check expression arguments} 8 13 9 1 {Error found in expr. Check expression arguments} 1 {catch: Exception trapped setting variable arg} 8 13 9 1 {Error found in expr. Check expression arguments} 8 13 9 1 {Error found in expr. Check expression arguments} 8\r\n", 0),
    ('an operator redefined and restored mid-loop; an operator traced',
     """proc p {} {
    struct pt {x 8 y 8}
    => pt.x 6
    => pt.y 2
    set out {}
    for {set i 0} {< $i 6} {incr i} {
        if {== $i 2} {rename + plus; proc + {a b} {return [plus $a $b]0}}
        if {== $i 4} {rename + {}; rename plus +}
        lappend out [expr {$pt.x + $pt.y}] [expr {$pt.x + 1}] [expr {$pt.y > $pt.x}]
    }
    return $out
}
puts [p]
set n 0
proc count {args} {incr ::n}
proc t {} {
    struct pt {x 8}
    => pt.x 3
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        if {== $i 2} {trace add +}
        lappend out [expr {$pt.x + $i}]
    }
    trace remove +
    return $out
}
puts "[t] n=$n"
""",
     "8 7 0 8 7 0 00 00 0 00 00 0 8 7 0 8 7 0\r\nExec 127 (0)> '+ 3 2'                                                          \r\nRetn 127 (0)> '+' -> '5'                                                       \r\nExec 134 (0)> '+ 3 3'                                                          \r\nRetn 134 (0)> '+' -> '6'                                                       \r\n3 4 5 6 n=0\r\n", 0),
    ('field operands beside bracketed reads, negation, groups; the same name in nested frames',
     """proc p {} {
    struct pt {x 8 y 8}
    set out {}
    foreach v {3 0 abc 2.5 {} 7} {
        => pt.x $v
        => pt.y 4
        lappend out [catch {expr {[-> pt.y] + $pt.x}} m] $m [catch {expr {!$pt.x}} m] $m [catch {expr {$pt.x == [-> pt.x]}} m] $m
        lappend out [catch {expr {($pt.x + 1) * $pt.y}} m] $m
    }
    return $out
}
puts [p]
proc deep {n} {
    struct pt {x 4}
    => pt.x $n
    if {> $n 0} {set r [deep [- $n 1]]} else {set r {}}
    return "$r [expr {$pt.x * 10}]/[expr {$pt.x + [-> pt.x]}]"
}
puts [deep 4]
""",
     "!: Invalid argument 'abc' (expected a number) at level 1 in p \r\nexpr@398: Missing operand at '==' (arity 2) at level 1 in p \r\n0 7 0 0 0 1 0 16 0 4 0 1 0 1 0 4 0 4 1 {Error found in expr. Check expression arguments} 0 1 0 4 0 6.500000000000000 0 0 0 1 0 14.000000000000000 0 4 0 1 1 {Error found in expr. Check expression arguments} 0 4 0 11 0 0 0 1 0 32\r\n 0/0 10/2 20/4 30/6 40/8\r\n", 0),
]
