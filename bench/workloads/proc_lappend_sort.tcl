# Inside a proc: lappend as the last command of a for body, then lsort -integer.
proc main {n} {
    set r 12345
    set l {}
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {(($r * 1103515245) + 12345) % 2147483648}]
        lappend l $r
    }
    set s [lsort -integer $l]
    puts "[llength $s] [lindex $s 0] [lindex $s [expr {$n / 2}]] [lindex $s end]"
}
main [lindex $argv 0]
