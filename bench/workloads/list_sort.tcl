# A list of pseudo-random integers built with lappend, then sorted.
set n [lindex $argv 0]
set r 12345
set l {}
set i 0
while {$i < $n} {
    set r [expr {(($r * 1103515245) + 12345) % 2147483648}]
    lappend l $r
    incr i
}
set s [lsort -integer $l]
puts [llength $s]
puts [lindex $s 0]
puts [lindex $s [expr {$n / 2}]]
puts [lindex $s end]
