# Inside a proc: bracketed commands inside expr (llength, lindex, string
# length, a proc call) over a list of words.
proc weight {w} {return [string length $w]}
proc main {n} {
    set words {alpha beta gamma delta epsilon zeta eta theta iota kappa}
    set total 0
    set long 0
    for {set i 0} {$i < $n} {incr i} {
        set w [lindex $words [expr {$i % [llength $words]}]]
        set total [expr {$total + [string length $w] * 2 + [weight $w]}]
        if {[expr {[string length $w] > 4}]} {incr long}
    }
    puts "$total $long"
}
main [lindex $argv 0]
