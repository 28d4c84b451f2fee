# A counting loop whose body computes with expr.
set n [lindex $argv 0]
set x 0
set i 0
while {$i < $n} {
    set x [expr {$x + $i * 2 - 1}]
    incr i
}
puts $x
