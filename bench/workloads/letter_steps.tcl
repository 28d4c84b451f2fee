# Inside a proc: a loop body of many small commands (set, append, string
# index, comparisons) going over the letters of a text.
proc main {n} {
    set text "the quick brown fox jumps over the lazy dog"
    set len [string length $text]
    set vowels 0
    set spaces 0
    set out ""
    set prev ""
    set last ""
    for {set i 0} {$i < $n} {incr i} {
        set k [expr {$i % $len}]
        set c [string index $text $k]
        if {$c eq " "} {
            incr spaces
            set prev $c
            continue
        }
        if {$c in {a e i o u}} {incr vowels}
        if {$c ne $prev} {set last $c}
        set prev $c
        if {$k == 0} {set out ""}
        append out $c
    }
    puts "$vowels $spaces [string length $out] $last"
}
main [lindex $argv 0]
