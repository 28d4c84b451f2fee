# Inside procs: a stream of events tallied by small helpers called in turn,
# each with defaults and locals of its own; counters are array elements
# under composite keys, bumped with incr and read back for a report.
proc kind_of {code {kinds {open read write close seek}}} {
    set k [lindex $kinds [expr {$code % 5}]]
    return $k
}

proc bucket {size {width 64} {top 15}} {
    set b [expr {$size / $width}]
    if {$b > $top} {set b $top}
    return $b
}

proc tally {countsVar kind b {weight 1}} {
    upvar 1 $countsVar counts
    foreach key [list $kind,$b $kind] {
        if {[info exists counts($key)]} {incr counts($key) $weight} else {set counts($key) $weight}
    }
    incr counts(all)
}

proc main {n} {
    set r 11
    set counts(all) 0
    for {set i 0} {$i < $n} {incr i} {
        set r [expr {($r * 1103515245 + 12345) % 2147483648}]
        set kind [kind_of [expr {$r / 65536}]]
        set b [bucket [expr {($r / 16) % 1200}]]
        if {$kind eq "write"} {
            tally counts $kind $b 2
        } else {
            tally counts $kind $b
        }
    }
    foreach kind {open read write close seek} {
        set line "$kind $counts($kind):"
        for {set b 0} {$b <= 15} {incr b} {
            if {[info exists counts($kind,$b)]} {append line " $counts($kind,$b)"} else {append line " 0"}
        }
        puts $line
    }
    puts "events $counts(all), keys [array size counts]"
}
main [lindex $argv 0]
