# Inside a proc: a dictionary of KEYS keys built as text with lappend (no
# dictionary variable), read with dict get in a for loop (N passes).
proc main {n keys} {
    for {set k 0} {$k < $keys} {incr k} {
        lappend d k$k $k
    }
    set s 0
    for {set i 0} {$i < $n} {incr i} {
        set s [expr {$s + [dict get $d k[expr {$i * 37 % $keys}]]}]
    }
    puts "[dict size $d] $s [dict get $d k7]"
}
main [lindex $argv 0] [lindex $argv 1]
