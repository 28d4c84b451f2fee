# Inside procs: floating-point numerics over array elements: a damped chain of
# masses and springs stepped in time, Simpson's rule over sampled values,
# Newton's method for cube roots.
proc spring_chain {masses steps} {
    set k 40.0
    set damping 0.05
    set dt 0.01
    set last [expr {$masses + 1}]
    for {set i 0} {$i <= $last} {incr i} {
        set x($i) [expr {(4.0 * $i * ($last - $i)) / ($last * $last)}]
        set v($i) 0.0
    }
    set x(0) 0.0
    set x($last) 0.0
    for {set s 0} {$s < $steps} {incr s} {
        for {set i 1} {$i <= $masses} {incr i} {
            set prev [expr {$i - 1}]
            set next [expr {$i + 1}]
            set a($i) [expr {($k * (($x($prev) - (2.0 * $x($i))) + $x($next))) - ($damping * $v($i))}]
        }
        for {set i 1} {$i <= $masses} {incr i} {
            set v($i) [expr {$v($i) + ($a($i) * $dt)}]
            set x($i) [expr {$x($i) + ($v($i) * $dt)}]
        }
    }
    set energy 0.0
    for {set i 0} {$i < $last} {incr i} {
        set next [expr {$i + 1}]
        set stretch [expr {$x($next) - $x($i)}]
        set energy [expr {$energy + (0.5 * $v($i) * $v($i)) + (0.5 * $k * $stretch * $stretch)}]
    }
    return [list $energy $x([expr {$masses / 2}])]
}

proc simpson {intervals} {
    set from 0.0
    set to 4.0
    set h [expr {($to - $from) / $intervals}]
    for {set j 0} {$j <= $intervals} {incr j} {
        set t [expr {$from + ($j * $h)}]
        set f($j) [expr {(1.0 / (1.0 + ($t * $t))) + (($t * $t) / (3.0 + ($t * $t * $t)))}]
    }
    set sum [expr {$f(0) + $f($intervals)}]
    for {set j 1} {$j < $intervals} {incr j} {
        if {($j % 2) == 1} {
            set sum [expr {$sum + (4.0 * $f($j))}]
        } else {
            set sum [expr {$sum + (2.0 * $f($j))}]
        }
    }
    return [expr {($sum * $h) / 3.0}]
}

proc cube_roots {count} {
    set total 0.0
    set steps 0
    for {set j 1} {$j <= $count} {incr j} {
        set c($j) [expr {$j * 0.37}]
        set root($j) [expr {1.0 + ($c($j) / 3.0)}]
        for {set k 0} {$k < 50} {incr k} {
            set step [expr {(($root($j) * $root($j) * $root($j)) - $c($j)) / (3.0 * $root($j) * $root($j))}]
            set root($j) [expr {$root($j) - $step}]
            if {abs($step) < 0.000000001} {break}
        }
        set total [expr {$total + $root($j)}]
    }
    return [list $total $root($count)]
}

proc main {n} {
    lassign [spring_chain 40 $n] energy middle
    puts [format "chain: energy %.6f, middle mass at %.6f" $energy $middle]
    puts [format "simpson: %.9f" [simpson [expr {$n * 20}]]]
    lassign [cube_roots [expr {$n * 4}]] total last
    puts [format "cube roots: sum %.6f, last %.9f" $total $last]
}
main [lindex $argv 0]
