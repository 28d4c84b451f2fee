# Names asked for while no variable of the frame holds them, then made by every
# way a variable comes into a frame (set, a parameter, upvar, global, uplevel
# from a called proc, catch, foreach, struct fields, an exchange of names), and
# names that hold a "(" as a plain variable's whole name: every question finds
# what holds the name then. (name, script, expected standard output, exit
# status)
CASES = [
    ('names absent, then made by set, catch, foreach, struct and array writes, asked each time',
     """proc p {} {
    set out {}
    foreach k {1 2 3} {
        lappend out [info exists a] [info exists m] [info exists e] [info exists pt.x] [info exists arr(1)]
        if {== $k 1} {set a 1; catch {error boom} m; foreach e {x y} {}}
        if {== $k 2} {struct pt {x 4}; set arr(1) v; unset a}
        lappend out [catch {set a} r] $r [info exists a] [info exists m] [info exists e] [info exists pt.x] [info exists arr(1)]
    }
    return $out
}
puts [p]
puts [p]
""",
     "set: Variable 'a' not found at level 1 in p \r\nset: Variable 'a' not found at level 1 in p \r\n0 0 0 0 0 0 1 1 1 1 0 0 1 1 1 0 0 1 {catch: Exception trapped setting variable arg} 0 1 1 1 1 0 1 1 1 1 1 {catch: Exception trapped setting variable arg} 0 1 1 1 1\r\nset: Variable 'a' not found at level 1 in p \r\nset: Variable 'a' not found at level 1 in p \r\n0 0 0 0 0 0 1 1 1 1 0 0 1 1 1 0 0 1 {catch: Exception trapped setting variable arg} 0 1 1 1 1 0 1 1 1 1 1 {catch: Exception trapped setting variable arg} 0 1 1 1 1\r\n", 0),
    ('a name made in the frame by upvar, global, and by a called proc through uplevel',
     """set g 5
proc mk {n} {uplevel 1 "set $n made"}
proc p {} {
    set out {}
    foreach k {1 2 3 4} {
        lappend out [info exists g] [info exists u] [info exists z] [catch {set z} r] $r
        if {== $k 1} {global g}
        if {== $k 2} {upvar g u}
        if {== $k 3} {mk z}
        lappend out [info exists g] [info exists u] [info exists z]
    }
    return $out
}
puts [p]
puts [p]
""",
     "set: Variable 'z' not found at level 1 in p \r\nset: Variable 'z' not found at level 1 in p \r\nset: Variable 'z' not found at level 1 in p \r\n0 0 0 1 {catch: Exception trapped setting variable arg} 1 0 0 1 0 0 1 {catch: Exception trapped setting variable arg} 1 1 0 1 1 0 1 {catch: Exception trapped setting variable arg} 1 1 1 1 1 1 0 made 1 1 1\r\nset: Variable 'z' not found at level 1 in p \r\nset: Variable 'z' not found at level 1 in p \r\nset: Variable 'z' not found at level 1 in p \r\n0 0 0 1 {catch: Exception trapped setting variable arg} 1 0 0 1 0 0 1 {catch: Exception trapped setting variable arg} 1 1 0 1 1 0 1 {catch: Exception trapped setting variable arg} 1 1 1 1 1 1 0 made 1 1 1\r\n", 0),
    ('names with a bracket as whole plain names (a parameter), beside an array of the first part',
     """proc p {a(1) n} {
    set out {}
    lappend out [catch {set a(1)} r] $r [info exists a(1)] [info exists a(2)] [info exists a]
    lappend out [catch {incr a(1)} r] $r [info exists a]
    set a(2) 7
    lappend out [info exists a(2)] [catch {set a(2)} r] $r [info exists a] [info exists a(1)]
    for {set i 0} {< $i $n} {incr i} {lappend out [catch {incr a(1)} r] $r [info exists a(1)]}
    return $out
}
puts [p 3 2]
puts [p 10 1]
""",
     'set: No such array element a(1) at level 1 in p \r\n1 {catch: Exception trapped setting variable arg} 0 0 0 0 4 0 1 0 7 1 0 0 5 0 0 6 0\r\nset: No such array element a(1) at level 1 in p \r\n1 {catch: Exception trapped setting variable arg} 0 0 0 0 11 0 1 0 7 1 0 0 12 0\r\n', 0),
    ('names exchanged between a local and one absent before, in procs called again and again',
     """proc p {k} {
    set x 1
    set out {}
    lappend out [info exists y] [catch {set y} r] $r
    set y 2
    if {== $k 1} {swap x y}
    lappend out $x $y [info exists x] [info exists y]
    unset x
    lappend out [info exists x] [info exists y] [catch {set x} r] $r
    set x 3
    lappend out $x [set y]
    return $out
}
foreach k {0 1 0 1} {puts [p $k]}
proc r {n} {
    if {> $n 0} {set d$n $n; r [- $n 1]}
    return "[info exists d$n] [info exists d[+ $n 1]] [info vars]"
}
puts [r 3]
""",
     "set: Variable 'y' not found at level 1 in p \r\nset: Variable 'x' not found at level 1 in p \r\n0 1 {catch: Exception trapped setting variable arg} 1 2 1 1 0 1 1 {catch: Exception trapped setting variable arg} 3 2\r\nset: Variable 'y' not found at level 1 in p \r\nset: Variable 'x' not found at level 1 in p \r\n0 1 {catch: Exception trapped setting variable arg} 2 1 1 1 0 1 1 {catch: Exception trapped setting variable arg} 3 1\r\nset: Variable 'y' not found at level 1 in p \r\nset: Variable 'x' not found at level 1 in p \r\n0 1 {catch: Exception trapped setting variable arg} 1 2 1 1 0 1 1 {catch: Exception trapped setting variable arg} 3 2\r\nset: Variable 'y' not found at level 1 in p \r\nset: Variable 'x' not found at level 1 in p \r\n0 1 {catch: Exception trapped setting variable arg} 2 1 1 1 0 1 1 {catch: Exception trapped setting variable arg} 3 1\r\n1 0 d3 n\r\n", 0),
    ('names that share their first sixteen bytes, and a long text asked as a name',
     """proc p {} {
    set out {}
    set abcdefghijklmnop_one 1
    lappend out [info exists abcdefghijklmnop_one] [info exists abcdefghijklmnop_two] [info exists abcdefghijklmnop]
    set abcdefghijklmnop_two 2
    lappend out [info exists abcdefghijklmnop_two] $abcdefghijklmnop_two [info exists abcdefghijklmnopq]
    unset abcdefghijklmnop_one
    lappend out [info exists abcdefghijklmnop_one] [info exists abcdefghijklmnop_two] [info exists [string repeat x 5000]]
    return $out
}
puts [p]
""",
     "1 0 0 1 2 0 0 1 0\r\n", 0),
]
