# Inside a proc: a small state machine over a stream of tokens: `switch -glob`
# picks each token's kind, a `switch` of plain labels the next state; counts
# per state and kind and per token kept in arrays, guarded by `info exists`,
# and an element compared in a condition.
proc main {n} {
    set words {let x = 12 ; if x then print x ; @note let y = x + 3 ; print y ; end @done}
    set len [llength $words]
    set state start
    set distinct 0
    set changes 0
    for {set i 0} {$i < $n} {incr i} {
        set w [lindex $words [expr {$i % $len}]]
        switch -glob -- $w {
            let {set kind keyword}
            print {set kind keyword}
            if {set kind keyword}
            then {set kind keyword}
            end {set kind keyword}
            @* {set kind comment}
            = {set kind assign}
            ; {set kind stop}
            + {set kind op}
            default {set kind name}
        }
        set was $state
        switch -- $state {
            start {
                if {$kind eq "keyword"} {set state $w}
            }
            let {
                set state target
            }
            target {
                if {$kind eq "assign"} {set state value} else {set state start}
            }
            value {
                if {$kind eq "stop"} {set state start}
            }
            default {
                if {$kind eq "stop"} {set state start}
            }
        }
        if {$was ne $state} {incr changes}
        set k $state
        append k , $kind
        if {[info exists cnt($k)]} {incr cnt($k)} else {set cnt($k) 1}
        if {[info exists seen($w)]} {incr seen($w)} else {set seen($w) 1}
        if {$seen($w) == 1} {incr distinct}
    }
    set out "$distinct $changes"
    foreach k [lsort [array names cnt]] {append out " $k=$cnt($k)"}
    puts $out
}
main [lindex $argv 0]
