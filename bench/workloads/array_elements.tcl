# Array elements written, then read back and summed.
set n [lindex $argv 0]
set i 0
while {$i < $n} {
    set a(k$i) $i
    incr i
}
set s 0
set i 0
while {$i < $n} {
    incr s $a(k$i)
    incr i
}
puts $s
