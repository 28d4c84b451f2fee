# Inside procs: the game of life on a torus held as a list of row lists:
# neighbours read with lindex of two indices, changes written with lset.
proc make_grid {rows cols} {
    set grid {}
    set r 17
    for {set y 0} {$y < $rows} {incr y} {
        set row {}
        for {set x 0} {$x < $cols} {incr x} {
            set r [expr {($r * 1103515245 + 12345) % 2147483648}]
            lappend row [expr {(($r / 65536) % 3) == 0}]
        }
        lappend grid $row
    }
    return $grid
}

proc generation {grid rows cols} {
    set next $grid
    for {set y 0} {$y < $rows} {incr y} {
        set up [expr {($y + $rows - 1) % $rows}]
        set down [expr {($y + 1) % $rows}]
        for {set x 0} {$x < $cols} {incr x} {
            set left [expr {($x + $cols - 1) % $cols}]
            set right [expr {($x + 1) % $cols}]
            set around [expr {[lindex $grid $up $left] + [lindex $grid $up $x] + [lindex $grid $up $right]
                + [lindex $grid $y $left] + [lindex $grid $y $right]
                + [lindex $grid $down $left] + [lindex $grid $down $x] + [lindex $grid $down $right]}]
            set alive [lindex $grid $y $x]
            if {$alive} {
                set now [expr {($around == 2) || ($around == 3)}]
            } else {
                set now [expr {$around == 3}]
            }
            if {$now != $alive} {
                lset next $y $x $now
            }
        }
    }
    return $next
}

proc population {grid} {
    set count 0
    foreach row $grid {
        foreach cell $row {
            incr count $cell
        }
    }
    return $count
}

proc main {n} {
    set rows 24
    set cols 32
    set grid [make_grid $rows $cols]
    set history {}
    for {set g 1} {$g <= $n} {incr g} {
        set grid [generation $grid $rows $cols]
        if {($g % 10) == 0} {
            lappend history [population $grid]
        }
    }
    puts "after $n generations: [population $grid] alive"
    puts "every tenth: [lrange $history end-9 end]"
    puts [join [lindex $grid 0] ""]
    puts [join [lindex $grid [expr {$rows / 2}]] ""]
}
main [lindex $argv 0]
