# Inside procs: a symbol table kept in the caller's array and reached through
# upvar, names checked with info exists, procs with defaults called in a
# loop, and counts in a global array.
array set stats {defined 0 redefined 0 found 0 missing 0}

proc define {tableVar name value {kind var} {note ""}} {
    upvar 1 $tableVar table
    global stats
    if {[info exists table($name)]} {
        incr stats(redefined)
    } else {
        incr stats(defined)
    }
    set table($name) [list $kind $value $note]
    return $value
}

proc lookup {tableVar name {fallback 0}} {
    upvar 1 $tableVar table
    global stats
    if {[info exists table($name)]} {
        incr stats(found)
        return [lindex $table($name) 1]
    }
    incr stats(missing)
    return $fallback
}

proc main {n} {
    set sum 0
    set r 7
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set name s[expr {($r / 1024) % 200}]
        if {$i % 3 == 0} {
            define symbols $name $i
        } elseif {$i % 7 == 0} {
            define symbols $name $i const "line $i"
        } else {
            set sum [expr {$sum + [lookup symbols $name]}]
            set sum [expr {$sum + [lookup symbols x$name -1]}]
        }
    }
    set consts 0
    foreach k [lsort [array names symbols]] {
        if {[lindex $symbols($k) 0] eq "const"} {incr consts}
    }
    puts "sum $sum, [array size symbols] symbols, $consts constants"
    puts "defined $::stats(defined) redefined $::stats(redefined) found $::stats(found) missing $::stats(missing)"
}
main [lindex $argv 0]
