# Procs whose fresh frames hold their variables in other orders from call to
# call, and names that come to stand for another variable within a call: a
# `$x` read (plain or in expr) finds, in every call, the variable that holds
# the name then. (name, script, expected standard output, exit status)
CASES = [
    ('one body for two procs whose parameters come in the other order',
     """set body {return "$a $b [expr {$a * 10 + $b}]"}
proc p1 {a b} $body
proc p2 {b a} $body
foreach i {1 2 3} {puts "[p1 1 2] [p2 1 2]"}
""",
     out('1 2 12 2 1 21', '1 2 12 2 1 21', '1 2 12 2 1 21'), 0),
    ('locals made in another order on another path',
     """proc p {c} {
    if {$c} {set x 1; set y 2} else {set y 3; set x 4}
    return "$x $y [expr {$x - $y}] [info vars]"
}
foreach c {1 0 1 0 0 1} {puts [p $c]}
""",
     out('1 2 -1 c x y', '4 3 1 c x y', '1 2 -1 c x y', '4 3 1 c x y', '4 3 1 c x y', '1 2 -1 c x y'), 0),
    ('a local shadowed by upvar or global in some calls only',
     """set v glob
proc p {n} {
    set v local
    if {== $n 1} {upvar v}
    return "$v [expr {$v eq {glob}}] [info vars]"
}
foreach n {0 1 0 1 1 0} {puts [p $n]}
proc q {n} {
    if {== $n 1} {global v}
    set w $n
    return "[info exists v] $w [expr {$w + 1}]"
}
foreach n {0 1 0 1} {puts [q $n]}
""",
     out('local 0 n v', 'glob 1 n v v', 'local 0 n v', 'glob 1 n v v', 'glob 1 n v v', 'local 0 n v', '0 0 1', '1 1 2', '0 0 1', '1 1 2'), 0),
    ('a parameter unset and made again, or two exchanged, in some calls only',
     """proc p {a b} {
    if {== $a 1} {unset a; set c 7; set a 5}
    return "$a $b [expr {$a + $b}] [info vars]"
}
foreach a {0 1 0 1} {puts [p $a 2]}
proc s {a b} {
    if {== $a 1} {swap a b}
    return "$a $b [expr {$a - $b}]"
}
foreach a {0 1 0 1} {puts [s $a 9]}
""",
     out('0 2 2 a b', '5 2 7 a b c', '0 2 2 a b', '5 2 7 a b c', '0 9 -9', '9 1 8', '0 9 -9', '9 1 8'), 0),
    ('a variable made in the frame by uplevel, and recursion with locals in varying order',
     """proc inner {} {uplevel 1 {set z 9}}
proc p {k} {
    if {== $k 1} {inner}
    set w 2
    return "$w [expr {$w * 3}] [info vars]"
}
foreach k {0 1 0 1} {puts [p $k]}
proc r {n} {
    if {% $n 2} {set odd $n} else {set even $n}
    set m $n
    if {> $n 0} {set inner [r [- $n 1]]} else {set inner -}
    return "$m [expr {$m * 2}] ($inner)"
}
puts [r 5]
puts [r 4]
""",
     out('2 6 k w', '2 6 k w z', '2 6 k w', '2 6 k w z', '5 10 (4 8 (3 6 (2 4 (1 2 (0 0 (-))))))', '4 8 (3 6 (2 4 (1 2 (0 0 (-)))))'), 0),
    ('more locals than are kept in order, an array on one path, an alias of a parameter',
     """proc many {k} {
    if {$k} {
        foreach n {v1 v2 v3 v4 v5 v6 v7 v8 v9 v10 v11 v12 v13 v14 v15 v16 v17 v18} {set $n $n}
    } else {
        foreach n {v18 v17 v16 v15 v14 v13 v12 v11 v10 v9 v8 v7 v6 v5 v4 v3 v2 v1} {set $n $n}
    }
    return "$v1 $v2 $v16 $v17 $v18 [expr {[string length $v17] + 1}]"
}
foreach k {1 0 1 0} {puts [many $k]}
proc arr {k} {
    if {$k} {set q(1) a; return [array size q]} else {set q plain; return $q}
}
foreach k {1 0 1 0} {puts [arr $k]}
proc sh {a} {
    upvar 0 a b
    set b changed
    return "$a $b"
}
foreach k {1 2} {puts [sh $k]}
""",
     out('v1 v2 v16 v17 v18 4', 'v1 v2 v16 v17 v18 4', 'v1 v2 v16 v17 v18 4', 'v1 v2 v16 v17 v18 4', '1', 'plain', '1', 'plain', 'changed changed', 'changed changed'), 0),
    ('a variable made in the frame by upvar from a callee, and an array element alias shadowing a local',
     """proc setter {} {upvar 1 made x; set x 5}
proc p {k} {
    if {== $k 1} {setter}
    set w 2
    return "$w [expr {$w + 1}] [info exists made] [info vars]"
}
foreach k {0 1 0 1} {puts [p $k]}
set arr(k) elem
proc e {k} {
    set arr mine
    if {== $k 1} {upvar arr(k) arr}
    return "$arr [info vars]"
}
foreach k {0 1 0} {puts [e $k]}
""",
     out('2 3 0 k w', '2 3 1 k made w', '2 3 0 k w', '2 3 1 k made w', 'mine arr k', 'elem arr arr k', 'mine arr k'), 0),
    ('records a call leaves met by the next call of the same or another proc: a long value, a constant, an array, a kept integer, a struct',
     """proc p {a b} {
    set long [string repeat x 100]
    if {== $a 1} {const c 3} else {set c 4}
    if {== $a 2} {set n(1) one; set t [array size n]} else {set n 7; set t $n}
    return "$a $b [string length $long] $c $t [expr {$a + $b}] [info vars]"
}
foreach a {1 0 2 0 1 0} {puts [p $a 5]}
proc w {x} {
    set y $x
    return [catch {incr y} m]:$m
}
foreach x {5 abc 6 {}} {puts [w $x]}
proc q {b a} {return "$a-$b [info vars]"}
proc pq {k} {
    set r [p 0 $k]
    set s [q $k 9]
    return "$r | $s"
}
foreach k {1 2} {puts [pq $k]}
proc lng {v} {set u $v; append u $v; return [string length $u]}
foreach v [list [string repeat ab 40] a [string repeat c 200] {}] {puts [lng $v]}
proc st {k} {
    if {$k} {struct create pt {x 8}; => pt.x 4; set r [-> pt.x]} else {set pt 1; set r $pt}
    return $r
}
foreach k {1 0 1 0} {puts [st $k]}
""",
     out('1 5 100 3 7 6 a b c long n t', '0 5 100 4 7 5 a b c long n t', '2 5 100 4 1 7 a b c long n t', '0 5 100 4 7 5 a b c long n t', '1 5 100 3 7 6 a b c long n t', '0 5 100 4 7 5 a b c long n t', '0:6', '0:1', '0:7', '0:1', '0 1 100 4 7 1 a b c long n t | 9-1 a b', '0 2 100 4 7 2 a b c long n t | 9-2 a b', '80', '2', '400', '0', '4', '1', '4', '1'), 0),
]
