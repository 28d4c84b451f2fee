# Scripts run again from their kept steps: written-out words copied in one
# go, empty commands before the first one, references and bracketed commands
# joined onto words, and bodies that end early or fail on a later pass read,
# count, report and return as on their first run.
# (name, script, expected standard output, exit status)
CASES = [
    ('commands of many written-out words, long ones, and words joined onto them or expanded, run again',
     r"""proc many {} {
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [llength [list a b c d e f g h i j k l m n o p q r s t u v w x y z aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr ss tt uu vv ww xx yy zz a1 b1 c1 d1 e1 f1 g1 h1 i1 j1 k1 l1 m1 n1 o1 p1 q1 r1 s1 t1 $i]]
        lappend out [string length [list averyveryverylongwordthatgoespastonechunk anotherwordpastthesixteenbytes x]]
        lappend out pre$i [list x$i y [set i]z] [list {*}{p q} r {*}$out]
    }
    return $out
}
puts [many]
puts [many]
""",
     '73 74 pre0 {x0 y 0z} {p q r 73 74} 73 74 pre1 {x1 y 1z} {p q r 73 74 pre0 {x0 y 0z} {p q r 73 74} 73 74} 73 74 pre2 {x2 y 2z} {p q r 73 74 pre0 {x0 y 0z} {p q r 73 74} 73 74 pre1 {x1 y 1z} {p q r 73 74 pre0 \\{x0 y 0z\\} \\{p q r 73 74\\} 73 74} 73 74}\r\n73 74 pre0 {x0 y 0z} {p q r 73 74} 73 74 pre1 {x1 y 1z} {p q r 73 74 pre0 {x0 y 0z} {p q r 73 74} 73 74} 73 74 pre2 {x2 y 2z} {p q r 73 74 pre0 {x0 y 0z} {p q r 73 74} 73 74 pre1 {x1 y 1z} {p q r 73 74 pre0 \\{x0 y 0z\\} \\{p q r 73 74\\} 73 74} 73 74}\r\n', 0),
    ("empty commands and blank lines before a body's first command: the same words and counts on every run",
     r"""proc p {n} {

    ;
    set r {}
    for {set i 0} {< $i $n} {incr i} {;

        lappend r [info level 0] $i
    }
    return $r
}
puts [p 2]
puts [cmdcount {p 3}]
puts [cmdcount {p 3}]
""",
     '{p 2} 0 {p 2} 1\r\n17\r\n17\r\n', 0),
    ('a reference that fails on a later pass than the first, and the same proc run again after it',
     r"""proc q {n} {
    set out {}
    set v x
    for {set i 0} {< $i 4} {incr i} {
        lappend out $v$i
        if {== $i $n} {unset v}
    }
    return $out
}
puts [q 7]
puts [catch {q 1} m]
puts $m
puts [q 7]
""",
     "x0 x1 x2 x3\r\n(4) eval: No variable 'v' at level 1 in q near term:\r\n'  lappend out $v$i\n'\r\n1\r\ncatch: Exception trapped setting variable arg\r\nx0 x1 x2 x3\r\n", 0),
    ('a return, continue and break from a kept body, on runs after the first',
     r"""proc r {k} {
    foreach i {1 2 3} {
        if {== $i $k} {return "at $i"}
        if {== $i 2} {continue}
        set last $i
    }
    return none
}
puts "[r 2] [r 5] [r 2] [r 1]"
proc s {k} {
    set n 0
    while {< $n 5} {
        incr n
        if {== $n $k} {break}
    }
    return $n
}
puts "[s 3] [s 9] [s 3]"
""",
     'at 2 none at 2 at 1\r\n3 5 3\r\n', 0),
]
