# Inside a proc: fields of a struct read and written (an array with the same
# fields stands for the struct).
proc main {n} {
    set pt(x) 0
    set pt(y) 0
    set pt(hits) 0
    for {set i 0} {$i < $n} {incr i} {
        set pt(x) [expr {$pt(x) + ($i % 7)}]
        set pt(y) [expr {$pt(y) + 2}]
        if {$pt(x) > $pt(y)} {set pt(hits) [expr {$pt(hits) + 1}]}
    }
    puts "$pt(x) $pt(y) $pt(hits)"
}
main [lindex $argv 0]
