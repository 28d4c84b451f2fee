# Inside procs, with conditions as expressions: integer square roots by a
# Newton iteration in fixed point, run until it settles, and a queue of
# numbers kept in a list whose length the conditions read, with
# digit sums kept in an array.

proc isqrt {v} {
    if {$v < 2} {return $v}
    set x $v
    set y [expr {($x + 1) / 2}]
    while {$y < $x} {
        set x $y
        set y [expr {($x + ($v / $x)) / 2}]
    }
    return $x
}
proc main {n} {
    set queue {}
    set total 0
    set squares 0
    set big 0
    for {set i 1} {$i <= $n} {incr i} {
        set v [expr {$i * 7919 % 100003}]
        set r [isqrt $v]
        if {(($r * $r) == $v) && ($v > 0)} {incr squares}
        incr total $r
        set d 0
        set w $v
        while {$w > 0} {
            set d [expr {$d + ($w % 10)}]
            set w [expr {$w / 10}]
        }
        set sums([expr {$i % 16}]) $d
        lappend queue $d
        if {[llength $queue] > 8} {set queue [lrange $queue 1 end]}
        set k [expr {$i % 16}]
        if {($sums($k) > 30) || (([llength $queue] == 8) && ($d < 5))} {incr big}
    }
    puts "$total $squares $big [llength $queue]"
}
main [lindex $argv 0]
