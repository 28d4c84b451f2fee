# Inside procs: a theatre's seat plan, eight rows of a label and seat records
# {state party}, handed to procs and back: a party books the first run of
# free seats in a row, found by reading each seat's state with lindex of
# three indices and taken with lset of two; a party that gives its seats
# back has them freed with lset of three; a waiting line of parties {id
# size} is a list whose head is taken with lindex and lrange; the parties
# holding seats are a list searched with lsearch and cut with lreplace; each
# party's record lies in a nested dictionary id -> {row seats paid}.
proc new_plan {width} {
    set row [list row]
    for {set s 0} {$s < $width} {incr s} {
        lappend row [list free 0]
    }
    return [list $row $row $row $row $row $row $row $row]
}

# Where the first run of need free seats of row r begins, or -1.
proc free_run {plan r need} {
    set run 0
    set n [llength [lindex $plan $r]]
    for {set s 1} {$s < $n} {incr s} {
        if {[lindex $plan $r $s 0] eq "free"} {
            incr run
            if {$run == $need} {return [expr {$s - $need + 1}]}
        } else {
            set run 0
        }
    }
    return -1
}

proc book {plan r at need id} {
    for {set s $at} {$s < $at + $need} {incr s} {
        lset plan $r $s [list held $id]
    }
    return $plan
}

proc serve {n width} {
    set plan [new_plan $width]
    set line {}
    set held {}
    set seed 11
    set booked 0
    set turned 0
    set back 0
    for {set k 0} {$k < $n} {incr k} {
        set seed [expr {($seed * 69069 + 1) % 4294967296}]
        lappend line [list $k [expr {($seed / 65536) % 4 + 1}]]
        if {[llength $line] > 3} {
            set party [lindex $line 0]
            set line [lrange $line 1 end]
            set id [lindex $party 0]
            set need [lindex $party 1]
            set r [expr {($seed / 1024) % 8}]
            set at [free_run $plan $r $need]
            if {$at >= 0} {
                set plan [book $plan $r $at $need $id]
                dict set parties $id row $r
                dict set parties $id seats [list $at $need]
                dict set parties $id paid [expr {$need * (10 + $r)}]
                lappend held $id
                if {[llength $held] > 60} {set held [lrange $held 1 end]}
                incr booked
            } else {
                incr turned
            }
        }
        if {$k % 2 == 1} {
            set gone [lindex $held [expr {($seed / 16) % ([llength $held] + 1)}]]
            set i [lsearch -exact $held $gone]
            if {$i >= 0} {
                set held [lreplace $held $i $i]
                set r [dict get $parties $gone row]
                lassign [dict get $parties $gone seats] at need
                for {set s $at} {$s < $at + $need} {incr s} {
                    lset plan $r $s 0 free
                    lset plan $r $s 1 0
                }
                dict set parties $gone paid [expr {[dict get $parties $gone paid] / 2}]
                incr back
            }
        }
    }
    set paid 0
    foreach id [dict keys $parties] {
        incr paid [dict get $parties $id paid]
    }
    set free 0
    foreach row $plan {
        foreach seat $row {
            if {[lindex $seat 0] eq "free"} {incr free}
        }
    }
    return [list $booked $turned $back $paid $free [lindex $plan 0 1] [lindex $plan 7 $width]]
}

proc main {n} {
    lassign [serve $n 30] booked turned back paid free first last
    puts "parties $n, booked $booked, turned $turned, back $back, paid $paid, free $free, first {$first}, last {$last}"
}
main [lindex $argv 0]
