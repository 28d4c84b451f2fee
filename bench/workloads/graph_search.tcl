# Inside procs: breadth-first search with a queue (lindex, lrange) and
# depth-first search with a stack (lindex end, lreplace) over a graph of 400
# nodes kept as adjacency lists in an array, from many start nodes.
proc make_graph {size adjVar} {
    upvar 1 $adjVar adj
    for {set v 0} {$v < $size} {incr v} {
        set adj($v) [list [expr {($v + 1) % $size}] [expr {($v * 7 + 3) % $size}] [expr {($v * 13 + 5) % $size}]]
        if {($v % 3) == 0} {
            lappend adj($v) [expr {($v * $v + 11) % $size}]
        }
    }
}

proc bfs {adjVar start} {
    upvar 1 $adjVar adj
    set dist($start) 0
    set queue [list $start]
    set far 0
    set sum 0
    while {[llength $queue] > 0} {
        set v [lindex $queue 0]
        set queue [lrange $queue 1 end]
        set d [expr {$dist($v) + 1}]
        foreach w $adj($v) {
            if {![info exists dist($w)]} {
                set dist($w) $d
                incr sum $d
                if {$d > $far} {set far $d}
                lappend queue $w
            }
        }
    }
    return [list [array size dist] $sum $far]
}

proc dfs {adjVar start} {
    upvar 1 $adjVar adj
    set stack [list $start]
    set order 0
    set check 0
    while {[llength $stack] > 0} {
        set v [lindex $stack end]
        set stack [lreplace $stack end end]
        if {[info exists seen($v)]} {continue}
        incr order
        set seen($v) $order
        set check [expr {($check + ($order * $v)) % 1000003}]
        foreach w $adj($v) {
            if {![info exists seen($w)]} {
                lappend stack $w
            }
        }
    }
    return $check
}

proc main {n} {
    set size 400
    make_graph $size adj
    set reached 0
    set total 0
    set diameter 0
    set check 0
    for {set i 0} {$i < $n} {incr i} {
        set start [expr {($i * 37) % $size}]
        lassign [bfs adj $start] count sum far
        incr reached $count
        incr total $sum
        if {$far > $diameter} {set diameter $far}
        set check [expr {($check + [dfs adj $start]) % 1000003}]
    }
    puts "searches $n, reached $reached, distance sum $total, diameter $diameter, dfs check $check"
}
main [lindex $argv 0]
