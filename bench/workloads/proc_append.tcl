# Inside a proc: one long string grown by appending.
proc main {n} {
    set s ""
    for {set i 0} {$i < $n} {incr i} {
        append s ab
    }
    puts [string length $s]
}
main [lindex $argv 0]
