# Inside procs: square matrices held as lists of rows, filled with lset,
# multiplied with nested lindex reads and real arithmetic (REPS products
# of N x N matrices), a row swapped for the largest pivot and the traces
# and sums printed with format.
proc make {n seed} {
    set m {}
    for {set i 0} {$i < $n} {incr i} {
        set row {}
        for {set j 0} {$j < $n} {incr j} {
            set seed [expr {($seed * 75 + 74) % 65537}]
            lappend row [expr {($seed % 1000) / 100.0 - 5.0}]
        }
        lappend m $row
    }
    return $m
}
proc mul {a b n} {
    set c [make $n 1]
    for {set i 0} {$i < $n} {incr i} {
        set ai [lindex $a $i]
        for {set j 0} {$j < $n} {incr j} {
            set s 0.0
            for {set k 0} {$k < $n} {incr k} {
                set s [expr {$s + [lindex $ai $k] * [lindex $b $k $j]}]
            }
            lset c $i $j $s
        }
    }
    return $c
}
proc pivot {m n} {
    set best 0
    set top 0.0
    for {set i 0} {$i < $n} {incr i} {
        set v [expr {abs([lindex $m $i 0])}]
        if {$v > $top} {
            set top $v
            set best $i
        }
    }
    set r [lindex $m $best]
    lset m $best [lindex $m 0]
    lset m 0 $r
    return $m
}
proc main {reps n} {
    set a [make $n 7]
    set tr 0.0
    set sum 0.0
    for {set r 0} {$r < $reps} {incr r} {
        set b [make $n [expr {11 + $r}]]
        set c [pivot [mul $a $b $n] $n]
        for {set i 0} {$i < $n} {incr i} {
            set tr [expr {$tr + [lindex $c $i $i]}]
            foreach x [lindex $c $i] {set sum [expr {$sum + $x}]}
        }
    }
    puts [format "%.4f %.4f %.4f" $tr $sum [lindex $c 0 0]]
}
main [lindex $argv 0] [lindex $argv 1]
