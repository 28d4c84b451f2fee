# Struct fields read and written again and again (`->`, `=>`, `$pt.x`) while
# memory blocks are made and released between the uses (other structs, heap
# blocks, addresses of values), the struct is made constant, or is made again
# in other frames: every use reads and writes what a first use would, and is
# refused where a first use would be. (name, script, expected standard output,
# exit status)
CASES = [
    ('blocks made and released between the uses; the struct made constant mid-loop',
     """proc mk {} {struct tmp {a 4 b 4}; => tmp.a 9; return [-> tmp.a]}
proc p {} {
    struct pt {x 4 y 4}
    => pt.x 3
    => pt.y 4
    set out {}
    for {set i 0} {< $i 6} {incr i} {
        lappend out [-> pt.x] $pt.y [expr {$pt.x + $pt.y}]
        set h [malloc 16]
        lappend out [mk] [> [addressof pt.y] 0]
        lappend out [catch {=> pt.x [+ $i 10]} m]
        free $h
        lappend out [-> pt.x] [catch {=> pt.y $i} m] $pt.y
        if {== $i 2} {set keep [malloc 8]}
        if {== $i 3} {free $keep; const pt $pt -nocomplain}
    }
    return $out
}
puts [p]
puts [p]
""",
     "=>: Can't assign to const 'pt.x' at level 1 in p \r\n=>: Can't assign to const 'pt.y' at level 1 in p \r\n=>: Can't assign to const 'pt.x' at level 1 in p \r\n=>: Can't assign to const 'pt.y' at level 1 in p \r\n3 4 7 9 1 0 10 0 0 10 0 10 9 1 0 11 0 1 11 1 12 9 1 0 12 0 2 12 2 14 9 1 0 13 0 3 13 3 16 9 1 1 13 1 3 13 3 16 9 1 1 13 1 3\r\n=>: Can't assign to const 'pt.x' at level 1 in p \r\n=>: Can't assign to const 'pt.y' at level 1 in p \r\n=>: Can't assign to const 'pt.x' at level 1 in p \r\n=>: Can't assign to const 'pt.y' at level 1 in p \r\n3 4 7 9 1 0 10 0 0 10 0 10 9 1 0 11 0 1 11 1 12 9 1 0 12 0 2 12 2 14 9 1 0 13 0 3 13 3 16 9 1 1 13 1 3 13 3 16 9 1 1 13 1 3\r\n", 0),
    ('a field written as a plain variable (refused); the struct unset and made again by a called proc',
     """proc p {} {
    struct a {x 8 y 8}
    struct b {x 8}
    => a.x 1
    => b.x 2
    set out {}
    for {set i 0} {< $i 5} {incr i} {
        lappend out [-> a.x] $a.x [catch {=> a.x [+ $i 5]} m] [-> a.x] [-> b.x]
        if {== $i 1} {lappend out [catch {set a.x $b} m] $m [-> a.x] $a.x}
        if {== $i 2} {remake}
        if {== $i 3} {lappend out [catch {-> a.y} m] $m}
    }
    return $out
}
proc remake {} {uplevel 1 {struct unset a; struct a {y 4 x 4}; => a.x 70}}
puts [p]
""",
     "set: Variable 'a.x', object type 'field' not handled at level 1 in p \r\n1 1 0 5 2 5 5 0 6 2 1 {catch: Exception trapped setting variable arg} 6 6 6 6 0 7 2 70 70 0 8 2 0 {} 8 8 0 9 2\r\n", 0),
    ('the same member texts in a proc that recurses, each level with its own struct',
     """proc r {n} {
    struct pt {x 4 y 4}
    => pt.x $n
    => pt.y [* $n 2]
    set t [expr {$pt.x + $pt.y}]
    if {> $n 0} {lappend t [r [- $n 1]]}
    lappend t [-> pt.x] $pt.y
    return $t
}
puts [r 4]
puts [r 2]
""",
     '12 {9 {6 \\{3 \\\\\\{0 0 0\\\\\\} 1 2\\} 2 4} 3 6} 4 8\r\n6 {3 {0 0 0} 1 2} 2 4\r\n', 0),
]
