# Inside a proc: words counted in a dictionary (dict get, then dict set of the
# sum), a nested settings dictionary section -> key -> field read with three
# keys and sometimes rewritten, and words gathered per group with dict lappend.
proc main {n} {
    set words {alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu}
    set sections {net disk cpu mem}
    set fields {limit weight}
    foreach w $words {
        dict set counts $w 0
    }
    foreach s $sections {
        foreach f $fields {
            dict set cfg $s $f level [string length $s$f]
            dict set cfg $s $f note "set by default"
        }
    }
    set r 7
    set load 0
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set w [lindex $words [expr {($r / 256) % 12}]]
        dict set counts $w [expr {[dict get $counts $w] + 1}]
        set s [lindex $sections [expr {($r / 8192) % 4}]]
        set f [lindex $fields [expr {($r / 65536) % 2}]]
        set level [dict get $cfg $s $f level]
        incr load $level
        if {$level > 40} {
            dict set cfg $s $f level 1
            dict set cfg $s $f note "reset at $i"
        } elseif {($r / 16) % 3 == 0} {
            dict set cfg $s $f level [expr {$level + 3}]
        }
        dict lappend groups g[expr {($r / 4096) % 5}] $w
    }
    puts "load $load"
    set line {}
    foreach w [lsort [dict keys $counts]] {
        lappend line "$w=[dict get $counts $w]"
    }
    puts [join $line { }]
    foreach s [lsort [dict keys $cfg]] {
        foreach f [lsort [dict keys [dict get $cfg $s]]] {
            puts "$s $f [dict get $cfg $s $f level] ([dict get $cfg $s $f note])"
        }
    }
    foreach g [lsort [dict keys $groups]] {
        set members [dict get $groups $g]
        puts "$g [llength $members] [lindex $members end]"
    }
}
main [lindex $argv 0]
