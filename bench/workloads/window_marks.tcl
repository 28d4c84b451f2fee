# Inside procs, with conditions as expressions: a sliding window of the last
# few marks taken with `lrange` and read again by `llength`, `lindex` and
# `foreach`, and membership tests with `in`, `ni` and `lsearch` over lists
# written in the script and lists computed in the loop.
proc window_sum {win} {
    set s 0
    foreach m $win {set s [expr {$s + [string length $m]}]}
    return $s
}
proc main {n} {
    set marks {north east south west up down left right in out}
    set win {up down}
    set total 0
    set vowel 0
    set seen 0
    set kept 0
    for {set i 0} {$i < $n} {incr i} {
        set m [lindex $marks [expr {($i * 7 + $i / 10) % 10}]]
        lappend win $m
        if {[llength $win] > 5} {set win [lrange $win 1 end]}
        set total [expr {$total + [window_sum $win] + [llength $win]}]
        if {[string index $m 0] in {a e i o u}} {incr vowel}
        set recent [lrange $win 0 end-1]
        if {$m ni $recent} {incr kept} elseif {[lsearch $recent $m] == 0} {incr seen}
        if {[lindex $win 0] eq [lindex $win end]} {incr seen}
    }
    puts "$total $vowel $seen $kept [llength $win] [lindex $win end]"
}
main [lindex $argv 0]
