# Inside procs: an order book, a dictionary id -> {qty price side} that
# gains an order at nearly every step and is read between: an order taken
# at random is looked up by its id (`dict get $book $id qty`), part filled
# with a nested `dict set`, and dropped from a list of open ids when it is
# done (the oldest open ones age out); a small tally of fills per side is read whole now and then.
proc step {seed} {
    return [expr {($seed * 1103515245 + 12345) % 2147483648}]
}

proc trade {n} {
    set seed 7
    set open {}
    set filled 0
    set value 0
    dict set sides buy 0
    dict set sides sell 0
    for {set k 0} {$k < $n} {incr k} {
        set seed [step $seed]
        set side [lindex {buy sell} [expr {($seed / 256) % 2}]]
        dict set book o$k [list qty [expr {1 + ($seed / 4096) % 9}] price [expr {90 + ($seed / 65536) % 21}] side $side]
        lappend open o$k
        if {[llength $open] > 100} {set open [lrange $open 1 end]}
        if {[llength $open] > 1} {
            set at [expr {($seed / 16) % [llength $open]}]
            set id [lindex $open $at]
            set qty [dict get $book $id qty]
            set price [dict get $book $id price]
            set take [expr {1 + $seed % 3}]
            if {$take >= $qty} {set take $qty}
            dict set book $id qty [expr {$qty - $take}]
            incr value [expr {$take * $price}]
            set side [dict get $book $id side]
            dict set sides $side [expr {[dict get $sides $side] + $take}]
            if {[dict get $book $id qty] == 0} {
                set open [lreplace $open $at $at]
                incr filled
            }
        }
        if {$k % 1000 == 999} {set last "$sides"}
    }
    return [list $filled [llength $open] $value [dict size $book] [dict get $sides buy] [dict get $sides sell]]
}

proc main {n} {
    lassign [trade $n] filled open value size buy sell
    puts "orders $n, filled $filled, open $open, value $value, book $size, buy $buy, sell $sell"
}
main [lindex $argv 0]
