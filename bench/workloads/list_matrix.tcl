# Inside procs: matrices held as lists of row lists, multiplied with lindex of
# two indices and the products written with lset; then the rows turned round
# as a queue (lindex 0, lrange 1 end, lappend) and the diagonal read.
proc make_matrix {n seed} {
    set m {}
    set r $seed
    for {set i 0} {$i < $n} {incr i} {
        set row {}
        for {set j 0} {$j < $n} {incr j} {
            set r [expr {($r * 1103515245 + 12345) % 2147483648}]
            lappend row [expr {($r / 65536) % 10}]
        }
        lappend m $row
    }
    return $m
}

proc zero_matrix {n} {
    set row {}
    for {set j 0} {$j < $n} {incr j} {lappend row 0}
    set m {}
    for {set i 0} {$i < $n} {incr i} {lappend m $row}
    return $m
}

proc multiply {a b n} {
    set c [zero_matrix $n]
    for {set i 0} {$i < $n} {incr i} {
        for {set j 0} {$j < $n} {incr j} {
            set sum 0
            for {set k 0} {$k < $n} {incr k} {
                set sum [expr {$sum + [lindex $a $i $k] * [lindex $b $k $j]}]
            }
            lset c $i $j [expr {$sum % 1000}]
        }
    }
    return $c
}

proc rotate {m times} {
    for {set t 0} {$t < $times} {incr t} {
        set first [lindex $m 0]
        set m [lrange $m 1 end]
        lappend m $first
    }
    return $m
}

proc trace_of {m n} {
    set s 0
    for {set i 0} {$i < $n} {incr i} {incr s [lindex $m $i $i]}
    return $s
}

proc main {rounds} {
    set n 12
    set a [make_matrix $n 7]
    set b [make_matrix $n 11]
    set check 0
    for {set r 0} {$r < $rounds} {incr r} {
        set c [multiply $a $b $n]
        set check [expr {($check * 31 + [trace_of $c $n]) % 1000003}]
        set a [rotate $c [expr {$r % $n + 1}]]
    }
    puts "rounds $rounds, check $check"
    puts "first row: [lindex $a 0]"
}
main [lindex $argv 0]
