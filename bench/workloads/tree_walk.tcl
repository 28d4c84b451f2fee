# Inside procs: binary trees held as nested lists {value left right}, built
# and walked recursively: sums, heights, mirror images, in-order lists through
# upvar, searches along a path.
proc build {depth seed} {
    if {$depth == 0} {return {}}
    set r [expr {($seed * 1103515245 + 12345) % 2147483648}]
    set left [build [expr {$depth - 1}] [expr {$r + 1}]]
    set right [build [expr {$depth - 1}] [expr {$r + 7}]]
    return [list [expr {($r / 65536) % 1000}] $left $right]
}

proc tree_sum {tree} {
    if {$tree eq ""} {return 0}
    lassign $tree value left right
    return [expr {$value + [tree_sum $left] + [tree_sum $right]}]
}

proc height {tree} {
    if {$tree eq ""} {return 0}
    set l [height [lindex $tree 1]]
    set r [height [lindex $tree 2]]
    if {$l > $r} {return [expr {$l + 1}]}
    return [expr {$r + 1}]
}

proc mirror {tree} {
    if {$tree eq ""} {return {}}
    lassign $tree value left right
    return [list $value [mirror $right] [mirror $left]]
}

proc in_order {tree listVar} {
    upvar 1 $listVar out
    if {$tree eq ""} {return}
    in_order [lindex $tree 1] out
    lappend out [lindex $tree 0]
    in_order [lindex $tree 2] out
}

proc count_above {tree limit} {
    if {$tree eq ""} {return 0}
    set n [expr {[count_above [lindex $tree 1] $limit] + [count_above [lindex $tree 2] $limit]}]
    if {[lindex $tree 0] > $limit} {incr n}
    return $n
}

proc leftmost_path {tree} {
    set path {}
    while {$tree ne ""} {
        lappend path [lindex $tree 0]
        set tree [lindex $tree 1]
    }
    return $path
}

proc main {n} {
    set depth 7
    set total 0
    set above 0
    set check 0
    for {set i 0} {$i < $n} {incr i} {
        set tree [build $depth $i]
        set sum [tree_sum $tree]
        set flipped [mirror $tree]
        if {[tree_sum $flipped] != $sum} {error "mirror changed the sum"}
        set values {}
        in_order $flipped values
        set check [expr {($check * 7 + [lindex $values 0] + [lindex $values end] + [llength $values]) % 1000003}]
        incr total $sum
        incr above [count_above $tree 500]
        set h [height $flipped]
    }
    puts "trees $n, height $h, value sum $total, above 500: $above, check $check"
    puts "leftmost path of the last: [leftmost_path $tree]"
    puts "its mirror: [leftmost_path $flipped]"
}
main [lindex $argv 0]
