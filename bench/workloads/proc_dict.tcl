# Inside a proc: a dictionary of KEYS keys read with dict get and written with dict set
# (N passes).
proc main {n keys} {
    for {set k 0} {$k < $keys} {incr k} {
        dict set d k$k 0
    }
    for {set i 0} {$i < $n} {incr i} {
        set k k[expr {$i * 37 % $keys}]
        dict set d $k [expr {[dict get $d $k] + $i}]
    }
    set s 0
    for {set k 0} {$k < $keys} {incr k} {
        set s [expr {$s + [dict get $d k$k]}]
    }
    puts "[dict size $d] $s [dict get $d k7]"
}
main [lindex $argv 0] [lindex $argv 1]
