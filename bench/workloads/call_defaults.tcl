# Inside procs: a small order ledger written as a script library would be:
# procs with default arguments, settings in globals, results through upvar,
# a cache and first-time checks with info exists.
set tax_percent 8
set orders 0
set cache_hits 0
array set catalog {bolt 12 nut 5 washer 2 hinge 140 bracket 95 spring 33 latch 210}

proc price_of {item {qty 1} {discount 0}} {
    global catalog
    set cents [expr {$catalog($item) * $qty}]
    if {$discount > 0} {
        set cents [expr {$cents - (($cents * $discount) / 100)}]
    }
    return $cents
}

proc with_tax {cents {percent ""}} {
    global tax_percent
    if {$percent eq ""} {set percent $tax_percent}
    return [expr {$cents + (($cents * $percent) / 100)}]
}

proc shipping {weight {zone 1}} {
    global shipping_cache cache_hits
    set key $weight,$zone
    if {[info exists shipping_cache($key)]} {
        incr cache_hits
        return $shipping_cache($key)
    }
    set cost [expr {150 + ($weight * 4 * $zone)}]
    if {$weight > 40} {set cost [expr {$cost + 500}]}
    set shipping_cache($key) $cost
    return $cost
}

proc book {ledgerVar item cents {note ""}} {
    upvar 1 $ledgerVar ledger
    global orders
    incr orders
    if {[info exists ledger($item)]} {
        incr ledger($item) $cents
    } else {
        set ledger($item) $cents
    }
    if {$note ne ""} {
        if {[info exists ledger(notes)]} {
            incr ledger(notes)
        } else {
            set ledger(notes) 1
        }
    }
}

proc add_to {totalVar amount {times 1}} {
    upvar 1 $totalVar total
    set total [expr {$total + ($amount * $times)}]
}

proc main {n} {
    set items {bolt nut washer hinge bracket spring latch}
    set grand 0
    set freight 0
    for {set i 0} {$i < $n} {incr i} {
        set item [lindex $items [expr {$i % 7}]]
        set qty [expr {1 + (($i * 7) % 13)}]
        if {($i % 5) == 0} {
            set cents [price_of $item $qty 15]
            book ledger $item $cents "promotion $i"
        } elseif {($i % 3) == 0} {
            set cents [price_of $item $qty]
            book ledger $item $cents
        } else {
            set cents [price_of $item]
            book ledger $item $cents
        }
        if {($i % 11) == 0} {
            add_to grand [with_tax $cents 20]
        } else {
            add_to grand [with_tax $cents]
        }
        if {($i % 4) == 0} {
            add_to freight [shipping $qty [expr {1 + ($i % 3)}]]
        } else {
            add_to freight [shipping $qty] 2
        }
    }
    puts "orders $::orders, cache hits $::cache_hits"
    foreach item [lsort $items] {
        puts [format "%-8s %10d" $item $ledger($item)]
    }
    puts "promotions $ledger(notes), total $grand, freight $freight"
}
main [lindex $argv 0]
