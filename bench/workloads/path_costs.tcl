# Inside procs: the cheapest way down a grid of costs held in an array keyed
# "$r,$c", each cell's best sum read in expressions from the cells above it
# (keys of two variables), with row totals kept under keys "row$r".
proc fill {rows width costVar} {
    upvar 1 $costVar cost
    set x 7
    for {set r 0} {$r < $rows} {incr r} {
        for {set c 0} {$c < $width} {incr c} {
            set x [expr {($x * 69069 + 1) % 4294967296}]
            set cost($r,$c) [expr {($x / 256) % 50 + 1}]
        }
    }
}

proc cheapest {rows width costVar} {
    upvar 1 $costVar cost
    for {set c 0} {$c < $width} {incr c} {set best(0,$c) $cost(0,$c)}
    set last [expr {$width - 1}]
    for {set r 1} {$r < $rows} {incr r} {
        set p [expr {$r - 1}]
        set sum 0
        for {set c 0} {$c < $width} {incr c} {
            set l [expr {$c - ($c > 0)}]
            set k [expr {$c + ($c < $last)}]
            set b [expr {$best($p,$l) < $best($p,$c) ? $best($p,$l) : $best($p,$c)}]
            set b [expr {$best($p,$k) < $b ? $best($p,$k) : $b}]
            set best($r,$c) [expr {$b + $cost($r,$c)}]
            set sum [expr {$sum + $cost($r,$c) * ($c % 3 + 1)}]
        }
        set total(row$r) $sum
    }
    set p [expr {$rows - 1}]
    set low $best($p,0)
    for {set c 1} {$c < $width} {incr c} {
        if {$best($p,$c) < $low} {set low $best($p,$c)}
    }
    set weighed 0
    for {set r 1} {$r < $rows} {incr r} {
        set weighed [expr {($weighed + $total(row$r) * $r) % 1000003}]
    }
    return "$low $weighed"
}

proc main {rows} {
    fill $rows 40 cost
    puts "cells [array size cost] cheapest [cheapest $rows 40 cost]"
}
main [lindex $argv 0]
