# Inside a proc: a for loop whose body computes with expr.
proc main {n} {
    set x 0
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {$x + $i * 2 - 1}]
    }
    puts $x
}
main [lindex $argv 0]
