# Inside procs, with conditions as expressions: rows of words scored by
# brackets of builtins inside `expr` and conditions (`string length`,
# `string index`, `lindex`, `llength`), a row's cursor stepped while
# `[lindex]` of it stays below a bound (a `break` past it), and a proc's
# answer compared.
proc weight {w} {return [string length $w]}
proc main {n} {
    set rows {{pear 3 fig 9} {plum 12 kiwi 4} {lime 7 date 15} {apple 2 yam 8}}
    set score 0
    set wide 0
    set steps 0
    for {set i 0} {$i < $n} {incr i} {
        set row [lindex $rows [expr {$i % [llength $rows]}]]
        set score [expr {$score + ([string length [lindex $row 0]] * [lindex $row 1]) - [llength $row]}]
        if {([string index [lindex $row 2] 0] eq "k") || ([weight [lindex $row 0]] > 4)} {incr wide}
        set k 1
        while {$k < [llength $row]} {
            if {[lindex $row $k] >= 10} {break}
            set score [expr {$score + ([lindex $row $k] % 4)}]
            incr k 2
            incr steps
        }
    }
    puts "$score $wide $steps"
}
main [lindex $argv 0]
