# Inside a proc: real arithmetic on array elements in expr (a chain of
# springs relaxed N steps over LEN masses, then Simpson's rule).
proc main {n len} {
    set k 0.5
    set dt 0.01
    for {set i 0} {$i < $len} {incr i} {
        set x($i) [expr {$i * 1.0}]
        set v($i) 0.0
    }
    set x(0) 0.5
    set last [expr {$len - 1}]
    for {set step 0} {$step < $n} {incr step} {
        for {set i 1} {$i < $last} {incr i} {
            set l [expr {$i - 1}]
            set r [expr {$i + 1}]
            set f [expr {$k * ($x($l) + $x($r) - 2.0 * $x($i))}]
            set v($i) [expr {($v($i) + $f * $dt) * 0.999}]
        }
        for {set i 1} {$i < $last} {incr i} {
            set x($i) [expr {$x($i) + $v($i) * $dt}]
        }
    }
    set h [expr {1.0 / (2 * $n)}]
    set s 0.0
    for {set j 1} {$j < [expr {2 * $n}]} {incr j} {
        set t [expr {$j * $h}]
        set s [expr {$s + (2 + 2 * ($j % 2)) * $t * $t}]
    }
    set s [expr {($s + 1.0) * $h / 3.0}]
    puts [format "%.6f %.6f %.6f" $x(1) $v(2) $s]
}
main [lindex $argv 0] [lindex $argv 1]
