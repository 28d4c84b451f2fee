# Inside a proc: a loop body of plain commands on local variables, one after
# another (set, incr, string subcommands, lappend, llength), so that the
# course of each command is most of the work.
proc main {n} {
    set total 0
    set word abcdefgh
    set parts {}
    for {set i 0} {$i < $n} {incr i} {
        set a $i
        incr total
        set len [string length $word]
        incr total $len
        set first [string index $word 2]
        set b $a
        incr b 3
        lappend parts $first
        set c [string range $word 1 3]
        if {[llength $parts] > 40} {set parts {}}
    }
    puts "$total $b $c [llength $parts]"
}
main [lindex $argv 0]
