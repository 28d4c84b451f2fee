# Inside procs: stock held in a nested dictionary region -> store -> item,
# updated with dict get and nested dict set, large orders gathered with
# dict lappend, totals walked with dict keys.
proc main {n} {
    set regions {north south east west}
    set stores {central harbour market station}
    set items {apples pears plums figs kiwis limes}
    foreach region $regions {
        foreach store $stores {
            foreach item $items {
                dict set stock $region $store $item 100
            }
        }
    }
    set r 3
    set sold 0
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set region [lindex $regions [expr {($r / 65536) % 4}]]
        set store [lindex $stores [expr {($r / 1024) % 4}]]
        set item [lindex $items [expr {($r / 16) % 6}]]
        set qty [expr {1 + (($r / 262144) % 20)}]
        set have [dict get $stock $region $store $item]
        if {$have >= $qty} {
            dict set stock $region $store $item [expr {$have - $qty}]
            incr sold $qty
            if {$qty == 20} {
                dict lappend large $region $i
            }
        } else {
            # restock: the delivery arrives and the order is served from it
            dict set stock $region $store $item [expr {$have + 200 - $qty}]
            incr sold $qty
        }
    }
    puts "sold $sold"
    foreach region [lsort [dict keys $stock]] {
        set total 0
        set line {}
        foreach store [lsort [dict keys [dict get $stock $region]]] {
            set shelf [dict get $stock $region $store]
            set sum 0
            foreach item [dict keys $shelf] {
                incr sum [dict get $shelf $item]
            }
            lappend line "$store=$sum"
            incr total $sum
        }
        set orders [dict get $large $region]
        puts "$region $total [join $line { }] large orders [llength $orders], last [lindex $orders end]"
    }
    puts "plums in north market: [dict get $stock north market plums]"
}
main [lindex $argv 0]
