# Inside procs: a sparse matrix held in an array keyed "$i,$j" with the
# columns of each row listed in another array, multiplied by a vector again
# and again, and a lookup table of records (lists in elements) read with
# lassign, lindex and foreach.
proc build {n matVar rowsVar} {
    upvar 1 $matVar m
    upvar 1 $rowsVar rows
    set r 11
    for {set i 0} {$i < $n} {incr i} {
        set cols {}
        for {set k 0} {$k < 6} {incr k} {
            set r [expr {($r * 1103515245 + 12345) % 2147483648}]
            set j [expr {($r / 65536) % $n}]
            if {![info exists m($i,$j)]} {
                lappend cols $j
            }
            set m($i,$j) [expr {($r / 16) % 19 + 1}]
        }
        set rows($i) $cols
    }
}

proc multiply {n matVar rowsVar vec} {
    upvar 1 $matVar m
    upvar 1 $rowsVar rows
    set out {}
    for {set i 0} {$i < $n} {incr i} {
        set s 0
        foreach j $rows($i) {
            set s [expr {$s + $m($i,$j) * [lindex $vec $j]}]
        }
        lappend out [expr {$s % 11}]
    }
    return $out
}

proc records {n} {
    set kinds {alpha beta gamma delta}
    for {set i 0} {$i < 64} {incr i} {
        set rec($i) [list [lindex $kinds [expr {$i % 4}]] [expr {$i * 3 % 17}] [list t[expr {$i % 5}] t[expr {$i % 7}]] "record number $i"]
    }
    set total 0
    set tags 0
    set betas 0
    for {set k 0} {$k < $n} {incr k} {
        set key [expr {($k * 7) % 64}]
        lassign $rec($key) kind weight taglist
        incr total $weight
        if {[lindex $rec($key) 0] eq "beta"} {incr betas}
        foreach t $taglist {
            if {$t eq "t0"} {incr tags}
        }
    }
    return "$total $tags $betas"
}

proc main {n} {
    set size 100
    build $size mat rows
    set vec {}
    for {set i 0} {$i < $size} {incr i} {lappend vec [expr {$i % 7}]}
    set passes [expr {$n / $size + 1}]
    for {set p 0} {$p < $passes} {incr p} {
        set vec [multiply $size mat rows $vec]
    }
    set sum 0
    foreach x $vec {incr sum $x}
    puts "matrix [array size mat] entries, $passes passes, vector sum $sum"
    puts "records [records $n]"
}
main [lindex $argv 0]
