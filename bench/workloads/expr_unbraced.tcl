# expr on a text substituted before expr sees it: a new text every pass.
set n [lindex $argv 0]
set s 0
set i 0
while {$i < $n} {
    set s [expr "$s + $i * 3 - 2"]
    incr i
}
puts $s
