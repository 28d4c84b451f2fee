# Inside procs: expression trees built as nested lists and evaluated by small
# recursive procs: the seed and the names' values in globals, the tallies
# through upvar, ranges as default arguments, every result handed back by
# return.
set seed 11
set names {a b c d e}
set values {3 7 11 13 17}

proc rand {{limit 100}} {
    global seed
    set seed [expr {($seed * 69069 + 1) % 4294967296}]
    return [expr {($seed / 256) % $limit}]
}

proc leaf {} {
    global names
    if {[rand 3] < 1} {
        return [list var [lindex $names [rand 5]]]
    }
    return [list num [rand 50]]
}

proc build {depth {ops {+ - * max}}} {
    if {$depth < 1} {return [leaf]}
    if {[rand 10] < 2} {return [leaf]}
    set op [lindex $ops [rand [llength $ops]]]
    set left [build [expr {$depth - 1}] $ops]
    return [list $op $left [build [expr {$depth - 1}] $ops]]
}

proc value_of {name {fallback 0}} {
    global names values
    set i [lsearch $names $name]
    if {$i < 0} {return $fallback}
    return [lindex $values $i]
}

proc clamp {v {lo 0} {hi 1000000}} {
    if {$v < $lo} {return $lo}
    if {$v > $hi} {return $hi}
    return $v
}

proc apply_op {op a b} {
    if {$op eq "+"} {return [clamp [expr {$a + $b}]]}
    if {$op eq "*"} {return [clamp [expr {$a * $b}] 1]}
    if {$op eq "-"} {
        if {$a > $b} {return [expr {$a - $b}]}
        return [expr {$b - $a}]
    }
    if {$a > $b} {return $a}
    return $b
}

proc eval_node {node nodesVar leavesVar} {
    upvar 1 $nodesVar nodes
    upvar 1 $leavesVar leaves
    incr nodes
    set kind [lindex $node 0]
    if {$kind eq "num"} {
        incr leaves
        return [lindex $node 1]
    }
    if {$kind eq "var"} {
        incr leaves
        return [value_of [lindex $node 1]]
    }
    set a [eval_node [lindex $node 1] nodes leaves]
    set b [eval_node [lindex $node 2] nodes leaves]
    return [apply_op $kind $a $b]
}

proc main {n} {
    set nodes 0
    set leaves 0
    set total 0
    for {set i 0} {$i < $n} {incr i} {
        set tree [build 5]
        set v [eval_node $tree nodes leaves]
        set total [expr {($total * 31 + $v) % 1000003}]
    }
    puts "trees $n, nodes $nodes, leaves $leaves, total $total"
}
main [lindex $argv 0]
