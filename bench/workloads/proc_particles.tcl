# Inside procs: particles falling under gravity, their heights and speeds in
# arrays, bouncing off the floor with a loss; a damped spring stepped in
# plain variables (`set x [expr {$x + $v * $dt}]`); counters kept with incr,
# conditions written as commands and as expressions.
proc fall {count steps} {
    set dt 0.005
    set g -9.81
    for {set i 0} {$i < $count} {incr i} {
        set y($i) [expr {1.0 + $i * 0.25}]
        set v($i) 0.0
    }
    set bounces 0
    set high 0
    for {set s 0} {$s < $steps} {incr s} {
        for {set i 0} {$i < $count} {incr i} {
            set v($i) [expr {$v($i) + $g * $dt}]
            set y($i) [expr {$y($i) + $v($i) * $dt}]
            if {[expr {$y($i) < 0.0}]} {
                set y($i) [expr {0.0 - $y($i)}]
                set v($i) [expr {-0.9 * $v($i)}]
                incr bounces
            }
            if {$y($i) > 2.0} {incr high}
        }
    }
    set sum 0.0
    for {set i 0} {$i < $count} {incr i} {
        set sum [expr {$sum + $y($i)}]
    }
    return [format "%d %d %.6f" $bounces $high $sum]
}

proc settle {n} {
    set x 1.0
    set v 0.0
    set dt 0.01
    set k 4.0
    set c 0.002
    set lim 0.05
    set calm 0
    set crossings 0
    for {set i 0} {$i < $n} {incr i} {
        set a [expr {0.0 - $k * $x - $c * $v}]
        set v [expr {$v + $a * $dt}]
        set old $x
        set x [expr {$x + $v * $dt}]
        if {[expr {$old > 0.0 && $x <= 0.0}]} {incr crossings}
        if {abs($x) < $lim} {incr calm}
    }
    return [format "%d %d %.6f %.6f" $crossings $calm $x $v]
}

puts [fall [lindex $argv 1] [lindex $argv 0]]
puts [settle [expr {[lindex $argv 0] * 40}]]
