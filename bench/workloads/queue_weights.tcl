# Inside procs, with conditions as expressions: a queue of names that grows
# by one each step and is served from its head once it is long, its length
# and items read through bracketed commands in the conditions, and a running
# weight summed in `expr` from a list of costs and the names' lengths.
proc main {n} {
    set names {ant bee cat dingo eel fox gnu hare ibis jackal}
    set costs {3 1 4 1 5 9 2 6 5 3}
    set q {}
    set s 0
    set served 0
    set late 0
    for {set i 0} {$i < $n} {incr i} {
        set j [expr {($i * 7) % 10}]
        set w [lindex $names $j]
        lappend q $w
        set s [expr {$s + ([lindex $costs $j] * [string length $w])}]
        if {[llength $q] > 6} {
            set head [lindex $q 0]
            set q [lrange $q 1 end]
            incr served
            if {([string length $head] > 3) && ([lindex $costs $j] < 5)} {incr late}
        }
        if {[string length $w] == 3} {set s [expr {$s - 1}]}
    }
    puts "$s $served $late [llength $q]"
}
main [lindex $argv 0]
