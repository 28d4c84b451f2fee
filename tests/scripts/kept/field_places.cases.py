# Fields read and written at the same places again and again (`$pt.x` in
# a step, `-> pt.x` and `=> pt.x` at their sites, one-command scripts such as
# `> $pt.x $pt.y`), while what a remembered place rests on changes between the
# uses: every use reads and writes what a first use would, and is refused
# where a first use would be. (name, script, expected standard output, exit
# status)
CASES = [
    ('the struct remade with other fields, sizes and order, a field removed, fields written in place (struct set, incr, setb, struct clear, struct copy) between reads by ->, $pt.x, a one-command `> $pt.x $pt.y` and expr',
     """proc p {} {
    struct create pt {x 4 y 4}
    => pt.x 1
    => pt.y 2
    set out {}
    for {set i 0} {< $i 8} {incr i} {
        lappend out [-> pt.x] $pt.x [> $pt.x $pt.y] [expr {$pt.x + 1}]
        => pt.x [+ $i 10]
        lappend out [set v $pt.x] [catch {-> pt.y} m]
        switch $i {
            1 {struct unset pt; struct create pt {y 2 x 8}; => pt.x 5; => pt.y 6}
            2 {struct unset pt; struct create pt {x 2 y 1}; => pt.x 77; => pt.y 9}
            3 {struct unset pt; struct create pt {x 4}; lappend out [catch {=> pt.y 3} m] [catch {-> pt.y} m] [-> pt.x]; struct unset pt; struct create pt {x 16 y 16}; => pt.y 1; => pt.x 0}
            4 {struct set pt.x 123456789012; incr pt.y}
            5 {setb pt.x 65; => pt.y abcdefghijklmnop}
            6 {struct clear pt.x; struct copy pt pt}
            default {}
        }
        lappend out [catch {set w $pt.y} m] $m
    }
    return $out
}
puts [p]
puts [p]
""",
     "struct put: Struct member 'pt.y' not found at level 1 in p \r\nstruct item: struct member 'y' not found at level 1 in p \r\n1 1 0 2 10 0 0 2 10 10 1 11 11 0 0 6 5 5 0 6 12 0 0 9 77 77 1 78 13 0 1 1 {} 0 1 0 0 0 1 14 0 0 2 123456789012 123456789012 1 123456789013 15 0 0 abcdefghijklmnop A A 0 1 16 0 0 abcdefghijklmnop {} {} 0 1 17 0 0 abcdefghijklmnop\r\nstruct put: Struct member 'pt.y' not found at level 1 in p \r\nstruct item: struct member 'y' not found at level 1 in p \r\n1 1 0 2 10 0 0 2 10 10 1 11 11 0 0 6 5 5 0 6 12 0 0 9 77 77 1 78 13 0 1 1 {} 0 1 0 0 0 1 14 0 0 2 123456789012 123456789012 1 123456789013 15 0 0 abcdefghijklmnop A A 0 1 16 0 0 abcdefghijklmnop {} {} 0 1 17 0 0 abcdefghijklmnop\r\n", 0),
    ('dotted names that are plain variables, then a field, then plain again, read by one-command scripts and `set`',
     """proc q {} {
    set out {}
    set {a.b} 5
    set {c.d} 7
    for {set i 0} {< $i 6} {incr i} {
        lappend out [> $a.b $c.d] [set v $a.b] [< $a.b 9]
        if {== $i 1} {unset {a.b}; struct create a {b 4}; => a.b 40}
        if {== $i 2} {struct unset a; set {a.b} 3}
        if {== $i 3} {unset {a.b}; struct create a {b 8}; => a.b 33}
        if {== $i 4} {struct unset a; set {a.b} 8}
    }
    return $out
}
puts [q]
""",
     '0 5 1 0 5 1 1 40 0 0 3 1 1 33 0 1 8 1\r\n', 0),
    ('reads right after writes of other lengths (a full field with no NUL, an empty one), a field written through an upvar alias of the struct',
     """proc inner {} {
    upvar 1 pt p
    => p.x zz
    return [list [catch {-> p.x} m] $m]
}
proc outer {} {
    struct create pt {x 4 y 8}
    set out {}
    foreach v {abcd a abcdefgh {} 12 x1234} {
        => pt.x $v
        lappend out [-> pt.x] $pt.x [string length $pt.x] [> $pt.x $pt.y]
        => pt.y $v
        lappend out <$pt.y> [expr {$pt.y eq $v}] [-> pt.y]
        lappend out [inner] [-> pt.x]
    }
    return $out
}
puts [outer]
puts [outer]
""",
     'abcd abcd 4 1 <abcd> 1 abcd {0 zz} zz a a 1 0 <a> 1 a {0 zz} zz abcd abcd 4 1 <abcdefgh> 1 abcdefgh {0 zz} zz {} {} 0 0 <> 1 {} {0 zz} zz 12 12 2 1 <12> 1 12 {0 zz} zz x123 x123 4 1 <x1234> 1 x1234 {0 zz} zz\r\nabcd abcd 4 1 <abcd> 1 abcd {0 zz} zz a a 1 0 <a> 1 a {0 zz} zz abcd abcd 4 1 <abcdefgh> 1 abcdefgh {0 zz} zz {} {} 0 0 <> 1 {} {0 zz} zz 12 12 2 1 <12> 1 12 {0 zz} zz x123 x123 4 1 <x1234> 1 x1234 {0 zz} zz\r\n', 0),
    ('a called proc redefined while the loop runs (the same texts, another struct); the result a field reference leaves; `->` and `=>` renamed and swapped with `set` at the same sites',
     """proc h {} {struct create q {x 4}; => q.x 5; return [list [> $q.x 4] $q.x [-> q.x]]}
proc body {} {
    struct create pt {x 4 y 4}
    => pt.x 9
    => pt.y 3
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        lappend out [> $pt.x $pt.y] [-> pt.x] [h]
        if {== $i 1} {rename h {}; proc h {} {struct create q {y 2 x 8}; => q.x 3; return [list [> $q.x 4] $q.x [-> q.x]]}}
        => pt.x [- $pt.x 3]
    }
    return $out
}
puts [body]
proc res {} {
    struct create pt {x 4}
    => pt.x 42
    set out {}
    for {set i 0} {< $i 3} {incr i} {
        lappend out [eval {set pt.x}] [if {1} {$pt.x}] [catch {$pt.x} m] $m
        lappend out [eval {list $pt.x}]
    }
    return $out
}
puts [res]
rename -> arrow
proc -> {m} {return "mine $m"}
proc swaps {} {
    struct create pt {x 4}
    => pt.x 1
    set out {}
    for {set i 0} {< $i 5} {incr i} {
        lappend out [-> pt.x] [catch {=> pt.x [+ $i 7]} m] [-> pt.x]
        if {== $i 0} {rename -> {}; rename arrow ->}
        if {== $i 1} {rename => put; rename set =>}
        if {== $i 2} {rename => set; rename put =>}
    }
    return $out
}
puts [swaps]
""",
     "1 9 {1 5 5} 1 6 {1 5 5} 0 3 {0 3 3} 0 0 {0 3 3}\r\n42 42 0 42 42 42 42 0 42 42 42 42 0 42 42\r\nset: Variable 'pt.x', object type 'field' not handled at level 1 in swaps \r\n{mine pt.x} 0 {mine pt.x} 7 0 8 8 1 8 8 0 10 10 0 11\r\n", 0),
    ('a hundred and fifty other member texts read between the uses, taking the places of the table',
     """proc p {} {
    struct create pt {x 4 y 4}
    set spec {}
    for {set k 0} {< $k 150} {incr k} {lappend spec f$k 4}
    struct create big $spec
    for {set k 0} {< $k 150} {incr k} {=> big.f$k [+ $k 500]}
    => pt.x 1
    => pt.y 2
    set out {}
    for {set i 0} {< $i 4} {incr i} {
        set sum 0
        for {set k 0} {< $k 150} {incr k} {set sum [+ $sum [-> big.f$k]]}
        lappend out $sum
        lappend out $pt.x [-> pt.y] [> $pt.x $pt.y] [expr {$pt.x + $pt.y}]
        => pt.x [+ $i 20]
    }
    return $out
}
puts [p]
""",
     '86175 1 2 0 3 86175 20 2 1 22 86175 21 2 1 23 86175 22 2 1 24\r\n', 0),
]
