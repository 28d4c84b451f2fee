# Inside procs, with conditions as expressions: words pushed on a stack that
# is cut back from its bottom whenever it grows past a few, a score summed
# in `expr` from a proc's answer, the stack's `[llength]` and a word's
# `[string length]`, and words compared as text through `[lindex]` in a
# condition.
proc score {w} {return [expr {[string length $w] % 4}]}
proc main {n} {
    set words {river stone maple cloud ember frost grove amber cedar birch}
    set stack {}
    set total 0
    set same 0
    set cut 0
    for {set i 0} {$i < $n} {incr i} {
        set w [lindex $words [expr {($i * 3) % [llength $words]}]]
        lappend stack $w
        set total [expr {$total + [score $w] * [llength $stack] - [string length $w]}]
        if {[lindex $stack end] eq [lindex $words [expr {$i % 7}]]} {incr same}
        while {[llength $stack] > 4} {
            set stack [lrange $stack 2 end]
            incr cut
        }
    }
    puts "$total $same $cut [llength $stack]"
}
main [lindex $argv 0]
