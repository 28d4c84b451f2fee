# Inside procs: trip legs {from to km} unpacked with lassign, in a helper
# called once per leg (its names made anew each call) and in a loop that
# unpacks a running state {stop total longest} back into the same names.
proc make_legs {n} {
    set stops {ash bay cove dale elm fir}
    set legs {}
    set i 0
    set r 7
    while {$i < $n} {
        set r [expr {($r * 69069 + 1) % 4294967296}]
        lappend legs [list [lindex $stops [expr {$r % 6}]] [lindex $stops [expr {($r >> 8) % 6}]] \
                          [expr {($r >> 16) % 90 + 10}]]
        incr i
    }
    return $legs
}

proc leg_cost {leg} {
    lassign $leg from to km
    if {$from eq $to} {return 0}
    return [expr {$km * 3 + [string length $from] - [string length $to]}]
}

proc travel {legs} {
    set state {start 0 0}
    set cost 0
    foreach leg $legs {
        lassign $state stop total longest
        lassign $leg from to km
        if {$from ne $stop} {incr total 5}
        if {$km > $longest} {set longest $km}
        incr cost [leg_cost $leg]
        set state [list $to [expr {$total + $km}] $longest]
    }
    lassign $state stop total longest
    return [list $stop $total $longest $cost]
}

proc main {n} {
    lassign [travel [make_legs $n]] stop total longest cost
    puts "legs $n, last stop $stop, total $total, longest $longest, cost $cost"
}
main [lindex $argv 0]
