# Inside a proc: lindex and llength over a list of LEN elements (N passes).
proc main {n len} {
    set l {}
    for {set i 0} {$i < $len} {incr i} {
        lappend l [expr {$i * 7 % 1000}]
    }
    set s 0
    for {set i 0} {$i < $n} {incr i} {
        set s [expr {$s + [lindex $l [expr {$i % [llength $l]}]]}]
    }
    puts $s
}
main [lindex $argv 0] [lindex $argv 1]
