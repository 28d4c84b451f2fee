# Inside procs: the stock of several stores, each a flat list of name, count
# and price per item: sales and deliveries write a count with lset of two
# indices at random places, read back with lindex of two; now and then one
# item's price changes in every store.
proc make_stores {stores items} {
    set all {}
    for {set s 0} {$s < $stores} {incr s} {
        set shelf {}
        for {set i 0} {$i < $items} {incr i} {
            lappend shelf item$i
            lappend shelf [expr {($s * 7 + $i * 3) % 50 + 10}]
            lappend shelf [expr {$i % 9 + 1}]
        }
        lappend all $shelf
    }
    return $all
}

proc trade {all stores items n} {
    upvar 1 sold sold
    set r 7
    set sold 0
    for {set k 0} {$k < $n} {incr k} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set s [expr {($r / 65536) % $stores}]
        set i [expr {($r / 16) % $items * 3 + 1}]
        set have [lindex $all $s $i]
        if {$have > 0} {
            lset all $s $i [expr {$have - 1}]
            set price [lindex $all $s [expr {$i + 1}]]
            set sold [expr {$sold + $price}]
        } else {
            lset all $s $i 20
        }
        if {$k % 97 == 0} {
            set p [expr {$k % $items * 3 + 2}]
            for {set t 0} {$t < $stores} {incr t} {
                lset all $t $p [expr {[lindex $all $t $p] % 9 + 1}]
            }
        }
    }
    return $all
}

proc main {n} {
    set stores 8
    set items 40
    set all [make_stores $stores $items]
    set all [trade $all $stores $items $n]
    set left 0
    foreach shelf $all {
        for {set i 1} {$i < [llength $shelf]} {incr i 3} {
            set left [expr {$left + [lindex $shelf $i]}]
        }
    }
    puts "sold for $sold, $left left"
    puts [lindex $all 3 16]
    puts [lindex $all 7]
}
main [lindex $argv 0]
