# Inside procs: a small cache and a word count over generated words: elements
# under keys built from two variables, tested with info exists, counted with
# incr, read back, and grown with append.
proc word_of {i} {
    set syll {ka lo mi ne ru to sa vi}
    return [lindex $syll [expr {$i % 8}]][lindex $syll [expr {($i / 8) % 8}]]
}

proc main {n} {
    set r 7
    set hits 0
    set misses 0
    for {set b 0} {$b < 6} {incr b} {
        set seen($b) ""
        set total($b) 0
    }
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set a [expr {($r / 65536) % 40}]
        set b [expr {($r / 256) % 6}]
        if {[info exists cache($a,$b)]} {
            incr hits
            set w $cache($a,$b)
        } else {
            incr misses
            set w [word_of [expr {$a * 6 + $b}]]
            set cache($a,$b) $w
        }
        if {[info exists count($w)]} {incr count($w)} else {set count($w) 1}
        append seen($b) [string index $w 0]
        if {[string length $seen($b)] > 30} {set seen($b) [string range $seen($b) 20 end]}
        set total($b) [expr {$total($b) + $count($w)}]
    }
    puts "hits $hits misses $misses words [array size count]"
    foreach w [lsort [array names count]] {
        append line " $w=$count($w)"
    }
    puts $line
    for {set b 0} {$b < 6} {incr b} {
        puts "$b $total($b) $seen($b)"
    }
}
main [lindex $argv 0]
