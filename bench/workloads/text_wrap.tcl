# Inside procs: a generated text wrapped to a width, words taken with split
# and foreach, line lengths measured with string length, lines gathered
# with lappend and centred with format; words longer than a limit counted
# in an array, the report joined at the end.
proc make_text {n} {
    set syl {ta ke ro mi su na lo pe vi da}
    set words {}
    set r 7
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 75 + 74) % 65537}]
        set k [expr {1 + ($r % 4)}]
        set w ""
        for {set j 0} {$j < $k} {incr j} {
            append w [lindex $syl [expr {($r >> (4 * $j)) % 10}]]
        }
        lappend words $w
    }
    return [join $words " "]
}
proc wrap_text {text width} {
    set lines {}
    set line ""
    foreach w [split $text " "] {
        if {[string length $line] == 0} {
            set line $w
        } elseif {[string length $line] + 1 + [string length $w] <= $width} {
            append line " " $w
        } else {
            lappend lines $line
            set line $w
        }
    }
    if {[string length $line] > 0} {lappend lines $line}
    return $lines
}
proc main {n} {
    set text [make_text $n]
    set lines [wrap_text $text 40]
    set widths 0
    set long 0
    foreach line $lines {
        set widths [expr {$widths + [string length $line]}]
        foreach w [split $line " "] {
            if {[string length $w] > 6} {
                incr long
                if {[info exists seen($w)]} {incr seen($w)} else {set seen($w) 1}
            }
        }
    }
    set out {}
    foreach line [lrange $lines 0 2] {
        lappend out [format "|%-40s|" $line]
    }
    puts [join $out "\n"]
    puts "[llength $lines] $widths $long [array size seen]"
}
main [lindex $argv 0]
