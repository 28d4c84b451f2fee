# foreach over a long list, twice.
set n [lindex $argv 0]
set l {}
set i 0
while {$i < $n} {
    lappend l [expr {$i % 1000}]
    incr i
}
set s 0
foreach v $l {
    incr s $v
}
set c 0
foreach v $l {
    if {$v == 999} {incr c}
}
puts "$s $c"
