# Inside a proc, with conditions as expressions: compound && and || in
# while and if, over counters and array elements.
proc main {n} {
    for {set i 0} {$i < 64} {incr i} {set a($i) [expr {$i * 37 % 64}]}
    set i 0
    set j $n
    set hits 0
    set odd 0
    while {($i < $n) && ($j > 0)} {
        set k [expr {$i % 64}]
        if {($a($k) > 20) && ($a($k) < 50)} {
            incr hits
        } elseif {($a($k) == 3) || ($a($k) == 7)} {
            incr odd
        }
        if {($i % 3 == 0) || ($j % 5 == 0)} {incr odd}
        incr i
        incr j -1
    }
    puts "$hits $odd"
}
main [lindex $argv 0]
