# Calls of a proc with four arguments, one of them defaulted.
proc mix {a b c {d 7}} {
    return [expr {$a * 3 + $b - $c + $d}]
}
set n [lindex $argv 0]
set s 0
set i 0
while {$i < $n} {
    set s [mix $i $s 5]
    set s [mix 1 $s $i 2]
    incr i
}
puts $s
