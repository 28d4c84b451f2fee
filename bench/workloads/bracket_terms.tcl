# Inside procs, with conditions as expressions: terms summed from two procs'
# answers in one `expr`, a work list drained while its `[llength]` stays
# above nothing, and words kept only when `[string length]` and an
# `[lsearch]` of the words seen so far agree in one condition.
proc half {x} {return [expr {$x / 2}]}
proc tail3 {y} {return [expr {$y % 3}]}
proc main {n} {
    set words {north south east west up down left right in out}
    set seen {}
    set sum 0
    set kept 0
    set drained 0
    for {set i 0} {$i < $n} {incr i} {
        set sum [expr {$sum + [half $i] - [tail3 $i] * [llength $words]}]
        set w [lindex $words [expr {($i * 7) % 10}]]
        if {([string length $w] > 3) && ([lsearch -exact $seen $w] < 0)} {
            lappend seen $w
            incr kept
        }
        if {[llength $seen] >= 6} {set seen {}}
        set work [list $i [expr {$i + 1}] [expr {$i + 2}]]
        while {[llength $work] > 0} {
            set sum [expr {$sum + ([lindex $work 0] % 5)}]
            set work [lrange $work 1 end]
            incr drained
        }
    }
    puts "$sum $kept $drained"
}
main [lindex $argv 0]
