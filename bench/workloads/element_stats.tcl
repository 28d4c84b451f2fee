# Inside procs: oscillators held in arrays by index, stepped in time
# (`set v($i) [expr {$v($i) + $dt * $a($i)}]`), their means and variances
# taken every so often and printed with format, samples of one binned by
# value into another array.
proc oscillators {count steps} {
    set dt 0.01
    for {set i 0} {$i < $count} {incr i} {
        set x($i) [expr {1.0 + $i * 0.125}]
        set v($i) 0.0
        set k($i) [expr {2.0 + ($i % 7) * 0.75}]
    }
    set report {}
    for {set s 1} {$s <= $steps} {incr s} {
        for {set i 0} {$i < $count} {incr i} {
            set a($i) [expr {0.0 - $k($i) * $x($i) - 0.05 * $v($i)}]
            set v($i) [expr {$v($i) + $dt * $a($i)}]
            set x($i) [expr {$x($i) + $dt * $v($i)}]
        }
        if {$s % 25 == 0} {
            set sum 0.0
            set squares 0.0
            for {set i 0} {$i < $count} {incr i} {
                set sum [expr {$sum + $x($i)}]
                set squares [expr {$squares + $x($i) * $x($i)}]
            }
            set mean [expr {$sum / $count}]
            set variance [expr {$squares / $count - $mean * $mean}]
            set bin [expr {int(($mean + 4.0) * 2.0)}]
            if {[info exists bins($bin)]} {incr bins($bin)} else {set bins($bin) 1}
            lappend report [format "%.6f/%.6f" $mean $variance]
        }
    }
    set energy 0.0
    for {set i 0} {$i < $count} {incr i} {
        set energy [expr {$energy + 0.5 * $v($i) * $v($i) + 0.5 * $k($i) * $x($i) * $x($i)}]
    }
    set counts {}
    for {set b 0} {$b < 20} {incr b} {
        if {[info exists bins($b)]} {lappend counts "$b:$bins($b)"}
    }
    return [list [format "energy %.6f" $energy] [lindex $report end] [llength $report] $counts]
}

puts [oscillators 40 [lindex $argv 0]]
