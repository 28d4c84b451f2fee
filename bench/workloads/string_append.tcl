# One long string grown by appending.
set n [lindex $argv 0]
set s ""
set i 0
while {$i < $n} {
    append s ab
    incr i
}
puts [string length $s]
