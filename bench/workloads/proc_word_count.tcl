# Inside a proc: N words out of WORDS different ones counted in an array, info exists
# telling new from seen.
proc main {n words} {
    set r 7
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 69069 + 1) % 4294967296}]
        set w w[expr {$r % $words}]
        if {[info exists count($w)]} {
            incr count($w)
        } else {
            set count($w) 1
        }
    }
    puts "[array size count] $count($w)"
}
main [lindex $argv 0] [lindex $argv 1]
