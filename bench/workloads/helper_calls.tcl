# Inside procs: small helpers called from loops, as a script's utilities are:
# defaults taken and given, a running total reached with `upvar 1 acc acc`,
# counters in globals, pairs handed back as lists and taken apart.
set calls 0
set clipped 0

proc clamp {x {lo 0} {hi 100}} {
    global calls clipped
    incr calls
    if {$x < $lo} {incr clipped; return $lo}
    if {$x > $hi} {incr clipped; return $hi}
    return $x
}

proc add {v {w 1}} {
    upvar 1 acc acc
    global calls
    incr calls
    set acc [expr {$acc + $v * $w}]
}

proc divmod {a {b 7}} {
    global calls
    incr calls
    return [list [expr {$a / $b}] [expr {$a % $b}]]
}

proc label {n {prefix item} {sep -}} {
    global calls
    incr calls
    return $prefix$sep$n
}

proc main {n} {
    set acc 0
    set total 0
    set longest 0
    for {set i 0} {$i < $n} {incr i} {
        set x [clamp [expr {($i * 37) % 130 - 10}]]
        add $x
        set qr [divmod $x]
        add [lindex $qr 1] 3
        if {$i % 3 == 0} {
            set name [label $i]
        } else {
            set name [label $i row :]
        }
        set len [string length $name]
        if {$len > $longest} {set longest $len}
        set total [expr {$total + [lindex $qr 0]}]
    }
    puts "acc $acc total $total longest $longest"
    puts "calls $::calls clipped $::clipped"
}
main [lindex $argv 0]
